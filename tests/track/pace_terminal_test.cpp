// The tracks' clock and fast track's pace in a real terminal: orb21 in tmux, the time read from
// the text track's date and time fields. Wall-time checks are generous (a busy 2-core machine
// still passes); what they catch is a frozen clock and a fast track thousands of times too fast.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "support/scratch_dir.h"
#include "support/tmux_session.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::ShownTrackTime;
using testing::TmuxSession;
using testing::WaitUntil;
using Steady = std::chrono::steady_clock;

// 2026-12-22 13:10:30 UTC, while the low orbit is up over HOME.
constexpr long long kStartTime = 1797945030;

class TrackInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    testing::WriteCatalogues({testing::LowOrbit("ISS")},
                             {testing::Site("HOME", 0.1, 51.5, 0, 0, 20)});
  }

  // Starts orb21 on the terminal with the options (and environment settings before it) and
  // goes into the text track.
  void StartTextTrack(const std::string& options, const std::string& environment = "") {
    ASSERT_TRUE(session_.Start(dir_.Path(), "TZ=UTC " + environment + " " +
                                                testing::ShellQuote(testing::Orb21Program()) +
                                                " --display=terminal " + options));
    ASSERT_TRUE(session_.EnterTextTrack()) << session_.Capture();
    ASSERT_TRUE(WaitUntil([&] { return Time() > 0; })) << session_.Capture();
  }
  long long Time() { return ShownTrackTime(session_.Capture()); }
  // Fast-track steps a second (one-second increments) over span of wall time.
  double StepsPerSecond(std::chrono::milliseconds span = std::chrono::milliseconds(2000)) {
    const long long t0 = Time();
    const auto w0 = Steady::now();
    std::this_thread::sleep_for(span);
    const long long t1 = Time();
    const double wall = std::chrono::duration<double>(Steady::now() - w0).count();
    return static_cast<double>(t1 - t0) / wall;
  }

  testing::ScratchDir dir_{"track_tmux"};
  TmuxSession session_;
};

TEST_F(TrackInTmux, TheClockStartsAtTheGivenTimeAndRunsOn) {
  StartTextTrack("--clock=2026-12-22T13:10:30");
  const long long first = Time();
  EXPECT_GE(first, kStartTime);
  EXPECT_LT(first, kStartTime + 60) << session_.Capture();
  EXPECT_TRUE(WaitUntil([&] { return Time() >= first + 2; })) << "the real-time track steps\n"
                                                              << session_.Capture();
  // Fast track and back: the clock is read again, and it has run on.
  session_.SendKeys("F2");
  ASSERT_TRUE(session_.WaitForScreen("FAST TRACK")) << session_.Capture();
  session_.SendKeys("F2");
  ASSERT_TRUE(session_.WaitForScreen("REAL TIME TRACK")) << session_.Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long long again = Time();
  EXPECT_GE(again, first + 2) << session_.Capture();
  EXPECT_LT(again, kStartTime + 120) << session_.Capture();
  EXPECT_TRUE(WaitUntil([&] { return Time() >= again + 2; })) << session_.Capture();
}

TEST_F(TrackInTmux, FastTrackKeepsItsPaceAndTheKeysChangeIt) {
  StartTextTrack("");
  session_.SendKeys("F2");
  ASSERT_TRUE(session_.WaitForScreen("FAST TRACK")) << session_.Capture();
  const double by_default = StepsPerSecond();
  EXPECT_GE(by_default, 20.0);
  EXPECT_LE(by_default, 75.0) << "one step per presented frame";

  struct Case {
    const char* key;
    const char* shown;  // in the blanks after the mode word
    double low, high;   // steps a second
  } cases[] = {
      {"+", "FAST TRACK  600", 150.0, 720.0},
      {"+", "FAST TRACK  MAX", 2000.0, 1e9},
      {"-", "FAST TRACK  600", 150.0, 720.0},
      {"-", "FAST TRACK   60", 20.0, 75.0},
      {"-", "FAST TRACK   10", 4.0, 13.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    session_.SendKeys(std::string("-l '") + c.key + "'");
    ASSERT_TRUE(session_.WaitForScreen(c.shown)) << session_.Capture();
    const double rate = StepsPerSecond(std::chrono::milliseconds(1500));
    EXPECT_GE(rate, c.low);
    EXPECT_LE(rate, c.high);
  }
  // The pace is shown for a moment only; the screen is then as it always was.
  // (capture-pane leaves out a line's trailing blanks.)
  EXPECT_TRUE(WaitUntil([&] {
    return std::regex_search(session_.Capture(), std::regex("FAST TRACK *\n"));
  })) << session_.Capture();
}

TEST_F(TrackInTmux, TheCommandLinePaceWinsOverTheEnvironment) {
  StartTextTrack("--fast-pace=10", "ORB21_FAST_PACE=max");
  session_.SendKeys("F2");
  ASSERT_TRUE(session_.WaitForScreen("FAST TRACK")) << session_.Capture();
  const double rate = StepsPerSecond();
  EXPECT_GE(rate, 4.0);
  EXPECT_LE(rate, 13.0);
}

}  // namespace
}  // namespace orb
