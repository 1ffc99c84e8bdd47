// orbtool's saves replace only plain files: a pipe under the name, or a link to one, is refused
// with a message and exit code 1 and stays as it was; a link to a plain file is written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.h"

namespace orb::tools {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;

constexpr const char* kAo7 =
    "AO-07\n"
    "1 07530U 74089B   25350.06944444 -.00000032  00000+0 -16321-3 0  9995\n"
    "2 07530 101.9921 330.5173 0012416 112.0713 248.1692 12.53687415345175\n";

// Runs orbtool with a time limit, so that a save that blocks on a pipe fails the test instead
// of hanging it (exit 124).
int RunTool(const std::string& args) {
  const std::string command =
      std::string("timeout 20 ") + ORBTOOL_PATH + " " + args + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SaveTarget, PipeOrLinkToAPipeIsRefusedWithExitOne) {
  struct Case {
    const char* what;
    const char* args;
    const char* target;  // the name given to orbtool
    bool link;
  } cases[] = {
      {"satellite file a pipe", "import-tle ao7.tle --objects", "OBJ.DAT", false},
      {"satellite file a link to a pipe", "import-tle ao7.tle --objects", "OBJ.DAT", true},
      {"observer file a pipe", "import-observers obs.csv --observers", "OBS.DAT", false},
      {"observer file a link to a pipe", "import-observers obs.csv --observers", "OBS.DAT",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("save_target_pipe");
    std::ofstream("ao7.tle") << kAo7;
    std::ofstream("obs.csv")
        << "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m\n"
           "HOME,-4.5,52.1,1,5,30\n";
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    if (c.link) {
      fs::create_symlink("pipe", c.target);
    } else {
      fs::rename("pipe", c.target);
    }
    EXPECT_EQ(RunTool(std::string(c.args) + " " + c.target), 1);
    const std::string err = ReadFile("err.txt");
    EXPECT_NE(err.find(c.target), std::string::npos) << err;
    EXPECT_NE(err.find("ACCESS DENIED"), std::string::npos) << err;
    EXPECT_EQ(fs::symlink_status(c.target).type(),
              c.link ? fs::file_type::symlink : fs::file_type::fifo);
    if (c.link) {
      EXPECT_EQ(fs::symlink_status("pipe").type(), fs::file_type::fifo);
    }
  }
}

TEST(SaveTarget, LinkToAPlainFileIsWrittenThroughAndKept) {
  ScratchDir dir("save_target_link");
  std::ofstream("ao7.tle") << kAo7;
  fs::create_directory("shared");
  fs::create_symlink("shared/OBJ.DAT", "OBJ.DAT");
  // A dangling link is there, as ORB21 sees it: reported, and nothing is made behind it.
  EXPECT_EQ(RunTool("import-tle ao7.tle --objects OBJ.DAT"), 1);
  EXPECT_NE(ReadFile("err.txt").find("FILE NOT FOUND"), std::string::npos);
  EXPECT_FALSE(fs::exists("shared/OBJ.DAT"));
  EXPECT_EQ(RunTool("import-tle ao7.tle --objects shared/OBJ.DAT"), 0) << ReadFile("err.txt");
  ::chmod("shared/OBJ.DAT", 0640);
  EXPECT_EQ(RunTool("import-tle ao7.tle --objects OBJ.DAT"), 0) << ReadFile("err.txt");
  EXPECT_TRUE(fs::is_symlink("OBJ.DAT"));
  EXPECT_EQ(fs::file_size("shared/OBJ.DAT"), 89u);  // updated in place, not added twice
  EXPECT_EQ(fs::status("shared/OBJ.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator("shared")) {
    if (entry.path().filename() != "OBJ.TLE") ++entries;  // the element side file
  }
  EXPECT_EQ(entries, 1u);  // no temporary file left
}

}  // namespace
}  // namespace orb::tools
