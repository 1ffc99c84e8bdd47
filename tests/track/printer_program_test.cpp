// The whole program printing a fast track to the printers a user names: files, commands, the
// ORB21_PRINTER environment variable, and printers that fail or stop reading.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/program_run.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::LowOrbit;
using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::Site;
using testing::Shows;
using testing::SnapLines;
using testing::WriteCatalogues;

// From the main menu into the text track of ISS, then fast track with printing on.
const std::string kPrintFastTrack = "\"t\" Down Enter Enter Enter Enter F2 F4 snap=on ";
const std::string kLeave = " Esc Esc \"q\"";

// Sets (or, with nullopt, removes) ORB21_PRINTER for one test and puts it back afterwards.
class PrinterEnvironment {
 public:
  explicit PrinterEnvironment(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("ORB21_PRINTER")) saved_ = old;
    if (value) ::setenv("ORB21_PRINTER", value->c_str(), 1);
    else ::unsetenv("ORB21_PRINTER");
  }
  ~PrinterEnvironment() {
    if (saved_) ::setenv("ORB21_PRINTER", saved_->c_str(), 1);
    else ::unsetenv("ORB21_PRINTER");
  }

 private:
  std::optional<std::string> saved_;
};

// Standard error goes to a file while it lives.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const std::string& path) : path_(path), saved_(::dup(2)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CapturedStandardError() { Restore(); }
  std::string Text() {
    Restore();
    return ReadFile(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_;
};

void WriteIssCatalogue() {
  WriteCatalogues({LowOrbit("ISS")}, {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)});
}

TEST(PrinterProgram, TheEnvironmentNamesThePrinterUnlessTheCommandLineDoes) {
  struct Case {
    const char* name;
    std::optional<std::string> environment;
    std::vector<std::string> options;
    std::string printed_to;
    std::vector<std::string> untouched;
  } cases[] = {
      {"default", std::nullopt, {}, "ORB21.PRN", {}},
      {"environment", "env.prn", {}, "env.prn", {"ORB21.PRN"}},
      {"empty environment", "", {}, "ORB21.PRN", {}},
      {"environment command", "|cat > piped.prn", {}, "piped.prn", {"ORB21.PRN"}},
      {"option wins", "env.prn", {"--printer=opt.prn"}, "opt.prn", {"env.prn", "ORB21.PRN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir("printer_env");
    WriteIssCatalogue();
    PrinterEnvironment environment(c.environment);
    ASSERT_EQ(RunHeadless(kPrintFastTrack + "wait=1s" + kLeave, c.options), 0);
    EXPECT_NE(ReadFile(dir.Path() / c.printed_to).find("Orbital predictions from"),
              std::string::npos);
    for (const std::string& other : c.untouched) {
      EXPECT_FALSE(std::filesystem::exists(dir.Path() / other)) << other;
    }
  }
}

TEST(PrinterProgram, PrinterThatStopsReadingSwitchesPrintingOffWithoutFreezing) {
  ScratchDir dir("printer_stalled");
  WriteIssCatalogue();
  // A minute of fast track prints far more than a pipe holds; the command never reads, and
  // 2 s of the run's clock later printing is off while the track goes on.
  ASSERT_EQ(RunHeadless(kPrintFastTrack + "wait=60s snap=off" + kLeave, {"--printer=|sleep 100"}),
            0);
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "on"), "PRINTING"));
  EXPECT_FALSE(Shows(SnapLines(dir.Path(), "off"), "PRINTING"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "off"), "FAST TRACK"));
  EXPECT_NE(ReadFile(dir.Path() / "ORB21.LOG").find("printer |sleep 100: the printer took nothing"),
            std::string::npos);
}

TEST(PrinterProgram, FailingPrinterCommandSaysWhyInTheLogAndNothingOnTheScreen) {
  ScratchDir dir("printer_missing");
  WriteIssCatalogue();
  std::string standard_error;
  {
    CapturedStandardError capture((dir.Path() / "stderr.txt").string());
    ASSERT_EQ(RunHeadless(kPrintFastTrack + "wait=60s snap=off" + kLeave,
                          {"--printer=|orb21_no_such_command"}),
              0);
    standard_error = capture.Text();
  }
  EXPECT_EQ(standard_error, "") << "the terminal shows nothing of it";
  EXPECT_FALSE(Shows(SnapLines(dir.Path(), "off"), "PRINTING"));
  EXPECT_NE(ReadFile(dir.Path() / "ORB21.LOG").find("printer |orb21_no_such_command: "),
            std::string::npos);
}

}  // namespace
}  // namespace orb
