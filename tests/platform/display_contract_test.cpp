// The contract between the platform and a display backend, as the calls a recording display
// sees: when the screen is presented and with what, when the display may wait, how it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "recording_display.h"

namespace orb::platform {
namespace {

using Log = std::vector<std::string>;

class DisplayContract : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    ASSERT_TRUE(p.StartDisplay(std::make_unique<RecordingDisplay>(log, "ab"), reason));
  }
  std::string Shown() const { return Describe(p.CurrentFrame()); }
  // Polls as a real-time wait does: nothing drawn in between.
  void IdlePolls(int count) {
    for (int k = 0; k < count; ++k) EXPECT_FALSE(p.KeyPressed());
  }

  Log log;
  Log second;  // of a display started later
  Platform p;
};

TEST_F(DisplayContract, StartUpToAKeyWait) {
  p.screen.SetCursorHidden(true);
  p.screen.ClearScreen();
  p.screen.Write("MAIN MENU");
  EXPECT_EQ(p.ReadKey(), 'a');
  const std::string menu = Shown();
  EXPECT_EQ(menu, "text " + std::to_string(p.screen.Generation()));
  EXPECT_EQ(log, (Log{"Start", "Present " + menu, "Poll " + menu, "Wait " + menu}));
  // The next key: nothing new to show.
  log.clear();
  EXPECT_EQ(p.ReadKey(), 'b');
  EXPECT_EQ(log, (Log{"Poll " + menu, "Wait " + menu}));
}

TEST_F(DisplayContract, AFastComputingLoopPresentsAtMostSixtyTimesASecondAndNeverWaits) {
  struct Case {
    const char* name;
    ScreenMode mode;
  } cases[] = {{"text", ScreenMode::kText}, {"graphics", ScreenMode::kGraphics}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.SetMode(c.mode);
    log.clear();
    constexpr int kSteps = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < kSteps; ++step) {
      if (c.mode == ScreenMode::kText) {
        p.screen.GotoXY(1, 1);
        p.screen.Write(std::to_string(step));
      } else {
        p.canvas.SetPixel(step % Canvas::kWidth, 10, static_cast<std::uint8_t>(step % 15 + 1));
      }
      EXPECT_FALSE(p.KeyPressed());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto frames =
        elapsed / std::chrono::microseconds(1'000'000 / Platform::kMaxPresentsPerSecond);
    // The display itself is asked at most once per poll interval while the loop computes (the
    // previous case's last poll may be less than one before).
    const auto intervals = elapsed / std::chrono::microseconds(Platform::kPollIntervalUs);
    EXPECT_LE(CountCalls(log, "Poll"), std::min<std::int64_t>(kSteps, intervals + 1));
    EXPECT_EQ(CountCalls(log, "Wait"), 0);
    EXPECT_EQ(CountCalls(log, "Idle"), 0);
    EXPECT_LE(CountCalls(log, "Present"), frames + 1);
    EXPECT_EQ(CountCalls(log, std::string("Present ") + c.name), CountCalls(log, "Present"));
    // The computing ends on a wait: the last state is shown before it.
    IdlePolls(1);
    EXPECT_EQ(log.end()[-2], "Present " + Shown());
    EXPECT_EQ(log.back(), "Idle");
  }
}

TEST_F(DisplayContract, AnIdleLoopPresentsNothing) {
  p.screen.Write("12:00:00");
  IdlePolls(1);  // drawn since the last poll
  IdlePolls(1);  // nothing drawn: shown, then a wait
  log.clear();
  IdlePolls(3);
  const std::string poll = "Poll " + Shown();
  EXPECT_EQ(log, (Log{poll, "Idle", poll, "Idle", poll, "Idle"}));
}

TEST_F(DisplayContract, WhatCountsAsAChangeToShow) {
  struct Case {
    const char* name;
    void (*change)(Platform&);
    bool presents;
  } cases[] = {
      {"text written", [](Platform& q) { q.screen.Write("x"); }, true},
      {"cursor hidden", [](Platform& q) { q.screen.SetCursorHidden(true); }, true},
      {"shown cursor moved", [](Platform& q) { q.screen.GotoXY(10, 5); }, true},
      {"a pixel set to the colour it has", [](Platform& q) { q.canvas.SetPixel(0, 0, 0); }, false},
      {"canvas drawn in text mode", [](Platform& q) { q.canvas.SetPixel(1, 1, 4); }, false},
      {"text mode set again", [](Platform& q) { q.SetMode(ScreenMode::kText); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.screen.SetCursorHidden(false);
    p.screen.GotoXY(1, 1);
    p.Present();
    log.clear();
    c.change(p);
    const int before = CountCalls(log, "Present");
    IdlePolls(2);
    EXPECT_EQ(CountCalls(log, "Present") - before, c.presents ? 1 : 0);
    if (c.presents) {
      EXPECT_EQ(CountCalls(log, "Present " + Shown()), 1);
    }
  }
}

TEST_F(DisplayContract, AModeSwitchPresentsTheNewModeOnce) {
  p.screen.SetCursorHidden(false);
  p.screen.Write("SELECT MAP");
  IdlePolls(2);
  const std::string text = Shown();
  ASSERT_EQ(log.end()[-3], "Present " + text);

  // To graphics: the map is drawn, then the program waits for time to pass.
  log.clear();
  p.SetMode(ScreenMode::kGraphics);
  for (int x = 0; x < 100; ++x) p.canvas.SetPixel(x, 100, 14);
  IdlePolls(4);
  const std::string map = "graphics " + std::to_string(p.canvas.Generation());
  EXPECT_EQ(Shown(), map);  // no text cursor in graphics mode
  EXPECT_EQ(CountCalls(log, "Present"), 1);
  EXPECT_EQ(CountCalls(log, "Present " + map), 1);
  EXPECT_EQ(CountCalls(log, "Idle"), 3);

  // The text screen underneath is not what is shown: writing to it presents nothing.
  log.clear();
  p.screen.Write("UNDER");
  IdlePolls(2);
  EXPECT_EQ(CountCalls(log, "Present"), 0);

  // Back to text: one present of the text screen as it now stands, cursor and all.
  log.clear();
  p.SetMode(ScreenMode::kText);
  EXPECT_EQ(p.ReadKey(), 'a');
  const std::string back = Shown();
  EXPECT_NE(back, text);
  EXPECT_EQ(log, (Log{"Present " + back, "Poll " + back, "Wait " + back}));

  // There and back between two polls: the display already shows what stands, nothing to do.
  log.clear();
  p.SetMode(ScreenMode::kGraphics);
  p.SetMode(ScreenMode::kText);
  IdlePolls(2);
  EXPECT_EQ(CountCalls(log, "Present"), 0);
}

TEST_F(DisplayContract, TheGraphicsInterfaceSwitchesModesThroughThePlatform) {
  p.screen.Write("TRACK");
  IdlePolls(2);
  const std::string text = Shown();
  // Initialising shows the cleared canvas, once.
  log.clear();
  p.graphics.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
  p.graphics.Bar(10, 10, 20, 20);
  IdlePolls(3);
  const std::string chart = Shown();
  EXPECT_EQ(chart.rfind("graphics ", 0), 0U);
  EXPECT_EQ(CountCalls(log, "Present"), 1);
  EXPECT_EQ(CountCalls(log, "Present " + chart), 1);
  // Back to the text screen as it stood, then graphics again, freshly cleared.
  log.clear();
  p.graphics.RestoreCrtMode();
  IdlePolls(2);
  EXPECT_EQ(Shown(), text);
  EXPECT_EQ(CountCalls(log, "Present " + text), 1);
  log.clear();
  p.graphics.SetGraphMode(gfx::kEgaHighMode);
  IdlePolls(2);
  EXPECT_EQ(p.canvas.Pixel(15, 15), 0);
  EXPECT_EQ(CountCalls(log, "Present " + Shown()), 1);
  EXPECT_EQ(CountCalls(log, "Present"), 1);
}

TEST_F(DisplayContract, ShutdownStopsLastAndOnce) {
  p.Present();
  p.screen.Write("QUIT");  // drawn, not yet shown
  log.clear();
  p.Shutdown(true);
  const std::string last = Shown();
  EXPECT_EQ(log, (Log{"Present " + last, "Stop keep " + last}));
  p.Shutdown(false);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(DisplayContract, ShutdownInGraphicsModeHandsOverTheGraphicsScreen) {
  p.SetMode(ScreenMode::kGraphics);
  p.canvas.SetPixel(5, 5, 9);
  log.clear();
  p.Shutdown(false);
  const std::string last = Shown();
  EXPECT_EQ(log, (Log{"Present " + last, "Stop " + last}));
}

TEST(DisplayContractEnd, ThePlatformGoingAwayStopsTheDisplayOnce) {
  Log log;
  std::string last;
  {
    Platform q;
    std::string reason;
    ASSERT_TRUE(q.StartDisplay(std::make_unique<RecordingDisplay>(log), reason));
    q.screen.Write("X");
    q.Present();
    last = Describe(q.CurrentFrame());
  }
  EXPECT_EQ(log, (Log{"Start", "Present " + last, "Stop " + last}));
}

TEST_F(DisplayContract, ANewDisplayIsShownTheScreenAtTheFirstWait) {
  p.screen.Write("MENU");
  EXPECT_EQ(p.ReadKey(), 'a');
  std::string reason;
  ASSERT_TRUE(p.StartDisplay(std::make_unique<RecordingDisplay>(second), reason));
  EXPECT_EQ(p.ReadKey(), 'k');
  const std::string menu = Shown();
  EXPECT_EQ(second, (Log{"Start", "Present " + menu, "Poll " + menu, "Wait " + menu}));
}

TEST_F(DisplayContract, AFatalMessageIsHandedTheScreenAsItStands) {
  p.screen.Write("Out of memory");
  log.clear();
  p.ReportFatalMessage("out of memory");
  EXPECT_EQ(log, (Log{"Fatal " + Shown() + " out of memory"}));
}

}  // namespace
}  // namespace orb::platform
