// The headless run's own options: key script files and the snapshot directory.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/display/headless.h"
#include "support/program_run.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;

// The snapshots prove the order: if the text were played first, from_text would show the main menu
// instead of GRAPHICS. Neither source types a quit key, so the run ends with code 3, script used
// up.
TEST(HeadlessOptions, KeysFileComesBeforeKeysText) {
  ScratchDir dir("options_keys");
  std::ofstream("keys.txt") << "Down snap=from_file\n\"t\" Down\n";
  // The file moves to the TRACK menu's second entry; the text then takes a snapshot.
  EXPECT_EQ(RunHeadless("snap=from_text", {"--keys=keys.txt"}), 3);
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "from_file"), "MAIN MENU"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "from_text"), "GRAPHICS"));
}

TEST(HeadlessOptions, KeyScriptFilesThatCannotBeUsedAreRefused) {
  ScratchDir dir("options_bad_keys");
  fs::create_directory("a_directory");
  fs::create_symlink("nowhere.txt", "dangling");
  // Relative names are looked up in the scratch directory, which ScratchDir makes the current one.
  const std::string paths[] = {
      "a_directory",
      ".",
      "/dev/zero",  // endless: refused once 16 MB are read
      "no_such_file.txt",
      "dangling",
      "/proc/self/mem",  // opens, but reading gives an error
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    app::Program program;
    EXPECT_EQ(program.Run({"--display=headless", "--keys=" + path}), 2);
  }
}

TEST(HeadlessOptions, KeyScriptFilesUpTo16MegabytesAreRead) {
  ScratchDir dir("options_large_keys");
  // With N for the limit, N - 4 blanks and the three characters of "q" make N - 1, and the blank
  // written after them makes exactly N. The quit key stands at the far end, so exit code 0 also
  // shows that the script was read that far.
  std::string script(platform::kMaxKeyScriptBytes - 4, ' ');
  script += "\"q\"";
  ASSERT_EQ(script.size(), platform::kMaxKeyScriptBytes - 1);
  std::ofstream("large.txt", std::ios::binary) << script << ' ';
  EXPECT_EQ(RunHeadless("", {"--keys=large.txt"}), 0) << "exactly 16 MB: read";
  std::ofstream("large.txt", std::ios::app | std::ios::binary) << ' ';
  EXPECT_EQ(RunHeadless("", {"--keys=large.txt"}), 2) << "one byte more: refused";
}

TEST(HeadlessOptions, UnreadableKeyScriptIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  ScratchDir dir("options_unreadable_keys");
  // The text is written before the mode is cleared, since afterwards the owner could not open the
  // file either.
  std::ofstream("secret.txt") << "Enter";
  ::chmod("secret.txt", 0);
  app::Program program;
  EXPECT_EQ(program.Run({"--display=headless", "--keys=secret.txt"}), 2);
}

TEST(HeadlessOptions, SnapshotDirectoryIsCreated) {
  ScratchDir dir("options_snap_dir");
  EXPECT_EQ(RunHeadless("snap=first", {"--snap-dir=out/deeper"}), 3);
  EXPECT_TRUE(Shows(SnapLines(dir.Path() / "out" / "deeper", "first"), "MAIN MENU"));
  // The script never asks for this snapshot: the one taken when the keys run out goes to the same
  // directory.
  EXPECT_EQ(ReadFile(dir.Path() / "out" / "deeper" / "end.attr").size(), 25u * 161u);
  EXPECT_EQ(RunHeadless("snap=again", {"--snap-dir=out/deeper"}), 3) << "it may exist already";
  EXPECT_TRUE(fs::exists(dir.Path() / "out" / "deeper" / "again.txt"));
}

TEST(HeadlessOptions, SnapshotDirectoryThatCannotBeMadeIsAnError) {
  ScratchDir dir("options_bad_snap_dir");
  std::ofstream("a_file") << "x";
  // The list holds char pointers; the std::string loop variable is what lets the option text be
  // joined with +.
  for (const std::string snap_dir : {"a_file", "a_file/below"}) {
    SCOPED_TRACE(snap_dir);
    EXPECT_EQ(RunHeadless("snap=s", {"--snap-dir=" + snap_dir}), 2);
  }
  // A refused directory name must leave the user's file as it was.
  EXPECT_EQ(ReadFile(dir.Path() / "a_file"), "x");
}

}  // namespace
}  // namespace orb
