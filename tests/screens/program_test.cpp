/*
 * Runs the whole program with arguments and key scripts and checks what shows from outside: exit
 * codes, screen snapshots and the settings left in the program object. A snap= step in a script
 * writes the screen under that name into the scratch directory, where SnapLines reads it back.
 * Exit code 0 is a normal end, 2 a refused command line, and 3 a script that runs out while a key
 * is awaited.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/program_run.h"

namespace orb {
namespace {

using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::SnapLines;

TEST(Program, OptionsAndUsage) {
  // No display server for the window display, wherever the tests run.
  const std::string saved_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // Either variable could lead --display=window to a server, and the expected code 2 would then
  // depend on the machine.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {{"--help"}, 0},
      {{"--version"}, 0},
      {{"--bogus"}, 2},
      {{"--display=paper"}, 2},
      {{"--display=window"}, 2},  // never silently another display
      {{"--clock=yesterday", "--display=headless"}, 2},
      {{"--keys-text=Enter"}, 2},  // key scripts need the headless display
      {{"--display=headless", "--keys-text=NoSuchKey"}, 2},
      {{"--display=headless", "--keys-text=snap=../escape"}, 2},
      {{"--model=kepler", "--display=headless"}, 2},
      {{"--model", "--display=headless"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    app::Program program;
    EXPECT_EQ(program.Run(c.args), c.exit_code);
  }
  if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
}

TEST(Program, HelpFitsAnEightyColumnTerminal) {
  ::testing::internal::CaptureStdout();
  app::Program program;
  EXPECT_EQ(program.Run({"--help"}), 0);
  const std::string help = ::testing::internal::GetCapturedStdout();
  std::istringstream lines(help);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // The limit is 79 so that the last column stays free; size() counts bytes, so a non-ASCII
    // character would use up more than one.
    EXPECT_LE(line.size(), 79u) << "line " << number << ": " << line;
  }
  // Without a least number of lines, empty output would pass the loop above.
  EXPECT_GT(number, 20);
}

TEST(Program, ScriptUsedUpEndsWithCodeThreeAndEndSnapshot) {
  ScratchDir dir("program_end");
  // The script neither quits nor asks for a snapshot: the "end" files read below are written by
  // the program itself when the keys run out.
  EXPECT_EQ(RunHeadless("Down"), 3);
  const auto end = SnapLines(dir.Path(), "end");
  ASSERT_EQ(end.size(), 25u);
  EXPECT_NE(end[4].find("MAIN MENU"), std::string::npos);
  const std::string attrs = ReadFile(dir.Path() / "end.attr");
  EXPECT_EQ(attrs.size(), 25u * 161u);
}

TEST(Program, LoadingWindowIsClosedBeforeTheFirstKey) {
  // The progress window stands over the opening screen while the files are read (its title is
  // checked in LoadDataTest); the first key read happens after it has closed.
  ScratchDir dir("program_loading");
  EXPECT_EQ(RunHeadless("snap=s"), 3);
  const auto s = SnapLines(dir.Path(), "s");
  // Row 22 is looked at twice: the window's title must be gone, and the hint of the screen below
  // must be back.
  EXPECT_EQ(s[21].find("Loading ORBITEER Data"), std::string::npos);
  EXPECT_NE(s[21].find("PRESS F1"), std::string::npos);
}

TEST(Program, RunsManyTimesInOneProcess) {
  for (int i = 0; i < 5; ++i) {
    ScratchDir dir("program_many");
    EXPECT_EQ(RunHeadless("\"t\" Esc \"q\""), 0);
  }
}

TEST(Program, ModelOptionChoosesTheTracksModel) {
  // The first case passes no option, which pins the secular model as the default.
  const std::pair<std::vector<std::string>, observation::OrbitModel> cases[] = {
      {{}, observation::OrbitModel::kSecular},
      {{"--model=secular"}, observation::OrbitModel::kSecular},
      {{"--model=sgp4"}, observation::OrbitModel::kSgp4},
  };
  for (const auto& [extra, model] : cases) {
    ScratchDir dir("program_model");
    app::Program program;
    std::vector<std::string> args = {"--display=headless", "--keys-text=\"q\""};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(program.Run(args), 0);
    EXPECT_EQ(program.track.Model, model);
  }
}

TEST(Program, CommandLineNamesTheCatalogues) {
  struct Case {
    std::vector<std::string> args;
    std::string objects, observers;
  } cases[] = {
      {{"MY.DAT", "HOME.DAT"}, "MY.DAT", "HOME.DAT"},
      {{"ONE.DAT"}, "OBJECTS.DAT", "OBSERVER.DAT"},
      {{"A", "B", "C"}, "OBJECTS.DAT", "OBSERVER.DAT"},
      {{"--mono", "MY.DAT", "--printer=x.prn", "HOME.DAT"}, "MY.DAT", "HOME.DAT"},
  };
  // Only exactly two names count, and options may stand between them; with one or three names both
  // defaults remain. The named files are not created here, yet the run still ends with 0.
  for (const Case& c : cases) {
    ScratchDir dir("program_args");
    app::Program program;
    std::vector<std::string> args = {"--display=headless", "--keys-text=\"q\""};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(program.Run(args), 0);
    EXPECT_EQ(program.core.satellite_file_name, c.objects);
    EXPECT_EQ(program.core.observer_file_name, c.observers);
  }
}

}  // namespace
}  // namespace orb
