// The link of the real program, in a real terminal (tmux, real time), with hamlib's real
// daemons: a rotator daemon killed and started again during a track is told the position at
// once; a daemon that takes the connection and never answers is never shown on line, and the
// log tells its repeated failure once, then how often it came back.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hamlib/daemons.h"
#include "support/scratch_dir.h"
#include "support/tmux_session.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::Daemon;
using testing::ReadFile;
using testing::TmuxSession;
using testing::WaitUntil;

class LinkInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    // A minimum elevation of -90 degrees: the satellite is always "up", whatever the time
    // (the rotator takes negative elevations as 0).
    testing::WriteCatalogues({testing::LowOrbit("ISS")},
                             {testing::Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)});
  }
  // orb21 on the terminal, in the text track (on the computer's clock unless --clock is given).
  void StartTextTrack(const std::string& options) {
    ASSERT_TRUE(session_.Start(dir_.Path(), "TZ=UTC " +
                                                testing::ShellQuote(testing::Orb21Program()) +
                                                " --display=terminal " +
                                                options + "; echo ORB21 ENDED"));
    ASSERT_TRUE(session_.EnterTextTrack()) << session_.Capture();
  }
  // Azimuth and elevation as the track shows them (the line below their headings), the
  // elevation as a rotator takes it.
  std::vector<std::string> ShownLook() {
    std::istringstream in(session_.Capture());
    for (std::string line; std::getline(in, line);) {
      if (line.find("Azimuth") == std::string::npos) continue;
      std::getline(in, line);
      std::istringstream values(line);
      std::vector<std::string> words;
      for (std::string w; values >> w;) words.push_back(w);
      if (words.size() == 3) return {words[0], words[1][0] == '-' ? "0.00" : words[1]};
    }
    return {};
  }
  void Quit() {
    session_.SendKeys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session_.SendKeys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session_.SendKeys("q");
    ASSERT_TRUE(session_.WaitForScreen("ORB21 ENDED")) << session_.Capture();
  }

  testing::ScratchDir dir_{"link_tmux"};
  TmuxSession session_;
};

TEST_F(LinkInTmux, ARestartedRotatorIsToldThePositionAtOnce) {
  ORB21_NEED_DAEMONS();
  Daemon rotator("rotctld");
  ASSERT_TRUE(rotator.Running());
  // The clock starts where the satellite stands at about 76 degrees azimuth: the dummy rotator
  // slews from 0 at about 6 degrees a second, so it gets there in well under its time limit
  // whatever the time of day the test runs at.
  StartTextTrack("--clock=2026-12-22T12:20:00 --rotator=" + rotator.Address() +
                 " --rotator-interval=0 --rotator-min-change=0");
  ASSERT_TRUE(session_.WaitForScreen("ROTATOR: ON LINE")) << session_.Capture();
  // Paused, the track sends nothing more: the last step's position is what the rotator was
  // sent; it is on its way there.
  session_.SendKeys("F3");
  ASSERT_TRUE(session_.WaitForScreen("PAUSING")) << session_.Capture();
  const std::vector<std::string> look = ShownLook();
  ASSERT_EQ(look.size(), 2u) << session_.Capture();
  const std::vector<std::string> start = {"0.00", "0.00"};
  ASSERT_TRUE(WaitUntil([&] { return rotator.Ask("p\n", 2) != start; }))
      << "the position was sent";

  rotator.Kill();
  ASSERT_TRUE(rotator.Start());
  // The dummy starts at 0/0; the link finds the connection gone, connects again and sends the
  // position without waiting for a step or a change.
  EXPECT_EQ(rotator.PositionOnceAt(look), look) << session_.Capture() << ReadFile("ORB21.LOG");
  EXPECT_TRUE(session_.WaitForScreen("ROTATOR: ON LINE")) << session_.Capture();
  Quit();
}

TEST_F(LinkInTmux, ADaemonThatNeverAnswersIsNeverOnLineAndIsLoggedOnce) {
  testing::SilentListener silent;
  StartTextTrack("--rotator=" + silent.Address());
  // Over 7 s (the link waits 2 s for an answer, then retries): never on line.
  bool no_answer_shown = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(7);
  while (std::chrono::steady_clock::now() < end) {
    const std::string screen = session_.Capture();
    ASSERT_EQ(screen.find("ROTATOR: ON LINE"), std::string::npos) << screen;
    no_answer_shown = no_answer_shown || screen.find("ROTATOR: NO ANSWER, RETRYING") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(no_answer_shown) << session_.Capture();
  auto rotator_lines = [] {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile("ORB21.LOG"));
    for (std::string line; std::getline(in, line);) {
      if (line.find(" link: rotator ") != std::string::npos) lines.push_back(line);
    }
    return lines;
  };
  const std::vector<std::string> running = rotator_lines();
  ASSERT_EQ(running.size(), 1u) << ReadFile("ORB21.LOG");
  EXPECT_NE(running[0].find("NO ANSWER, RETRYING"), std::string::npos) << running[0];
  Quit();
  // Closing tells how often the failure came back.
  const std::vector<std::string> closed = rotator_lines();
  ASSERT_EQ(closed.size(), 2u) << ReadFile("ORB21.LOG");
  EXPECT_TRUE(std::regex_search(closed[1], std::regex(R"(NO ANSWER, RETRYING .*\.\.\. \d+ more times?$)")))
      << closed[1];
}

}  // namespace
}  // namespace orb
