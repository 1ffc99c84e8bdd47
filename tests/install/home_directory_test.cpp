// Where an installed ORB21 keeps its files, and how that directory is first filled.
#include "app/home_directory.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace orb::app {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;

// The current directory wins if it holds a file of ORB21's, even with the whole environment set.
// After it come ORB21_HOME, used as it is, then XDG_DATA_HOME with "/orb21" added, then the
// default below HOME.
TEST(HomeDirectory, CurrentWhenItHoldsOrb21FilesElseTheEnvironment) {
  ScratchDir scratch("home_choice");
  fs::create_directories("with_settings");
  fs::create_directories("with_help");
  fs::create_directories("unrelated");
  scratch.WriteFile("with_settings/system.def", "");  // any case, as orb21-install spells it
  scratch.WriteFile("with_help/HELP.TXT", "");
  struct Case {
    const char* current;
    HomeEnvironment env;
    std::string expected;
    HomeSource source;
  };
  const std::string here = scratch.Path().string();
  // The three strings are ORB21_HOME, XDG_DATA_HOME and HOME. A relative XDG_DATA_HOME counts as
  // unset, so "relative" gives the same result as "", and the source still reads kXdgDataHome.
  const Case cases[] = {
      {"with_settings", {"/o", "/x", "/h"}, "with_settings", HomeSource::kCurrent},
      {"with_help", {"/o", "/x", "/h"}, "with_help", HomeSource::kCurrent},
      {"unrelated", {"/o", "/x", "/h"}, "/o", HomeSource::kOrb21Home},
      {"unrelated", {"", "/x", "/h"}, "/x/orb21", HomeSource::kXdgDataHome},
      {"unrelated", {"", "relative", "/h"}, "/h/.local/share/orb21", HomeSource::kXdgDataHome},
      {"unrelated", {"", "", "/h"}, "/h/.local/share/orb21", HomeSource::kXdgDataHome},
  };
  for (const Case& c : cases) {
    const HomeChoice choice = ChooseHomeDirectory(c.current, c.env);
    EXPECT_EQ(choice.directory.string(), c.expected) << c.current << " " << c.env.xdg_data_home;
    EXPECT_EQ(choice.source, c.source) << c.current;
  }
}

TEST(HomeDirectory, FirstRunCopiesTheSharedFilesAndNeverReplacesTheUsers) {
  ScratchDir scratch("home_seed");
  fs::create_directories("share/sub");
  scratch.WriteFile("share/HELP.TXT", "help");
  scratch.WriteFile("share/OBJECTS.DAT", "shipped");
  scratch.WriteFile("share/MAP0.PRM", "map");
  fs::create_directories("home/orb21");
  // A directory with just this file is not yet taken for a filled one: the first call still copies
  // what is missing, but leaves "mine" alone.
  scratch.WriteFile("home/orb21/OBJECTS.DAT", "mine");
  std::string error;
  ASSERT_TRUE(PrepareHomeDirectory("home/orb21", "share", error)) << error;
  EXPECT_EQ(ReadFile("home/orb21/HELP.TXT"), "help");
  EXPECT_EQ(ReadFile("home/orb21/MAP0.PRM"), "map");
  EXPECT_EQ(ReadFile("home/orb21/OBJECTS.DAT"), "mine");
  // Plain files are copied, subdirectories of the share are not.
  EXPECT_FALSE(fs::exists("home/orb21/sub"));

  // Once it is ORB21's directory, what the user removed stays removed.
  fs::remove("home/orb21/MAP0.PRM");
  ASSERT_TRUE(PrepareHomeDirectory("home/orb21", "share", error));
  EXPECT_FALSE(fs::exists("home/orb21/MAP0.PRM"));

  // None of the three directories exists yet, so the missing parents have to be made as well.
  ASSERT_TRUE(PrepareHomeDirectory("deep/new/orb21", "share", error)) << error;
  EXPECT_EQ(ReadFile("deep/new/orb21/OBJECTS.DAT"), "shipped");

  // A plain file stands where a parent directory is needed, so making the directory fails and the
  // reason comes back in error.
  scratch.WriteFile("file", "");
  EXPECT_FALSE(PrepareHomeDirectory("file/orb21", "share", error));
  EXPECT_NE(error.find("cannot make the directory"), std::string::npos);
}

// Holds because the test program runs from the build tree. Without a share directory there is
// nothing to fill a home from, and the note tells the user so.
TEST(HomeDirectory, ABuildTreeProgramIsNotInstalled) {
  EXPECT_TRUE(InstalledShareDirectory().empty());
  EXPECT_NE(HomeDirectoryNote().find("not installed: it always uses the current directory"),
            std::string::npos);
}

}  // namespace
}  // namespace orb::app
