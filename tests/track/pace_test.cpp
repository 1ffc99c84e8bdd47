// Fast track's pace: its values and keys, the options, and headless runs (on the simulated
// clock, so every count is exact): one step per keyboard poll unless --fast-pace is given, and
// the pace shown in the blanks after the mode word, nothing else on the screen changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "graphics/track_maps.h"
#include "platform/gfx/graphics.h"
#include "support/program_run.h"
#include "support/tmux_session.h"
#include "track/pace.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::SnapLines;

TEST(FastPace, ValuesOfTheOption) {
  const std::map<std::string, int> good = {
      {"1", 1}, {"60", 60}, {"600", 600}, {"100000", 100000}, {"max", track::kUnlimitedPace}};
  for (const auto& [text, value] : good) {
    int pace = -1;
    EXPECT_TRUE(track::ParsePace(text, pace)) << text;
    EXPECT_EQ(pace, value) << text;
  }
  for (const char* text : {"", "0", "-5", "100001", "1e3", "60/s", "MAX", " 60", "9999999999"}) {
    int pace = 7;
    EXPECT_FALSE(track::ParsePace(text, pace)) << text;
    EXPECT_EQ(pace, 7) << text;
  }
}

TEST(FastPace, KeysStepThroughThePaces) {
  const int max = track::kUnlimitedPace;
  struct Case {
    int pace, faster, slower;
  } cases[] = {{1, 10, 1},      {10, 60, 1},     {60, 600, 10}, {600, max, 60},
               {max, max, 600}, {100, 600, 60},  {5, 10, 1},    {5000, max, 600}};
  for (const Case& c : cases) {
    EXPECT_EQ(track::FasterPace(c.pace), c.faster) << c.pace;
    EXPECT_EQ(track::SlowerPace(c.pace), c.slower) << c.pace;
  }
  EXPECT_EQ(track::PaceWord(60), "   60");
  EXPECT_EQ(track::PaceWord(1), "    1");
  EXPECT_EQ(track::PaceWord(999), "  999");
  EXPECT_EQ(track::PaceWord(5500), "   5K");
  EXPECT_EQ(track::PaceWord(100000), " 100K");
  EXPECT_EQ(track::PaceWord(max), "  MAX");
}

TEST(FastPace, TheCommandLineWinsOverTheEnvironment) {
  auto environment = [](const char* value) {
    return [value](const char* name) -> const char* {
      return std::string_view(name) == "ORB21_FAST_PACE" ? value : nullptr;
    };
  };
  app::Options options;
  std::string error;
  ASSERT_TRUE(app::ApplyEnvironment(environment("600"), options, error)) << error;
  EXPECT_TRUE(options.has_fast_pace);
  EXPECT_EQ(options.fast_pace, 600);
  ASSERT_TRUE(app::ParseOptions({"--fast-pace=max"}, options, error)) << error;
  EXPECT_EQ(options.fast_pace, track::kUnlimitedPace);

  app::Options bad;
  EXPECT_FALSE(app::ApplyEnvironment(environment("fast"), bad, error));
  EXPECT_NE(error.find("ORB21_FAST_PACE"), std::string::npos) << error;
  EXPECT_FALSE(app::ParseOptions({"--fast-pace=0"}, bad, error));
  EXPECT_NE(error.find("--fast-pace"), std::string::npos) << error;
  app::Options none;
  EXPECT_FALSE(none.has_fast_pace);
}

// From the main menu into the text track, the set-up accepted as it stands.
const std::string kToTextTrack = "\"t\" Down Enter Enter Enter Enter ";

long long SnapTime(const std::string& name) {
  std::string screen;
  for (const std::string& line : SnapLines(".", name)) screen += line + "\n";
  return testing::ShownTrackTime(screen);
}

TEST(FastPaceHeadless, OneStepAPollUnlessAPaceIsGiven) {
  // A wait of 1 s is 100 polls of 10 ms on the simulated clock; the increment is 1 s.
  struct Case {
    std::vector<std::string> options;
    long long steps;
  } cases[] = {{{}, 100},
               {{"--fast-pace=max"}, 100},
               {{"--fast-pace=10"}, 10},
               {{"--fast-pace=60"}, 60},
               {{"--fast-pace=1"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "(none)" : c.options[0]);
    ScratchDir dir("pace_headless");
    testing::WriteCatalogues({testing::LowOrbit("ISS")},
                             {testing::Site("HOME", 0.1, 51.5, 0, 0, 20)});
    ASSERT_EQ(RunHeadless(kToTextTrack + "F2 wait=100ms snap=from wait=1s snap=to Esc Esc \"q\"",
                          c.options),
              0);
    const long long from = SnapTime("from");
    ASSERT_GT(from, 0);
    EXPECT_NEAR(static_cast<double>(SnapTime("to") - from), static_cast<double>(c.steps), 1.0);
  }
}

TEST(FastPaceHeadless, BothTracksPrintOnePointAStepAtThePaceGiven) {
  // Printing every step of 1 simulated second (100 polls) with the satellite always up.
  struct Case {
    const char* track;
    std::string keys;
    std::vector<std::string> options;
    std::size_t points;
  };
  const std::string text = "\"t\" Down Enter Enter Enter Enter ";
  const std::string graphics = "\"t\" Enter Enter Enter Enter Enter ";
  const Case cases[] = {{"text", text, {}, 100},      {"text", text, {"--fast-pace=10"}, 10},
                        {"graphics", graphics, {}, 100}, {"graphics", graphics, {"--fast-pace=10"}, 10},
                        {"graphics", graphics, {"--fast-pace=60"}, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.track) + (c.options.empty() ? "" : " " + c.options[0]));
    ScratchDir dir("pace_printed");
    testing::WriteCatalogues({testing::LowOrbit("ISS")},
                             {testing::Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)});
    testing::WriteTrackMaps(testing::TwoRegions());
    core::SystemDefaults d = core::FactorySystemDefaults();
    d.default_satellites[0] = "ISS";
    d.default_observer = "EVERYWHERE";
    testing::WriteSettings(d);
    std::vector<std::string> options = c.options;
    options.push_back("--printer=table.prn");
    ASSERT_EQ(RunHeadless(c.keys + "F2 F4 wait=1s F3 Esc Esc \"q\"", options), 0)
        << ReadFile("end.txt");
    const std::size_t points = testing::PrintedPointLines(ReadFile("table.prn")).size();
    EXPECT_NEAR(static_cast<double>(points), static_cast<double>(c.points), 2.0);
  }
}

// A display without input that keeps the waits the platform asks of it.
class IdleRecorder final : public platform::Display {
 public:
  explicit IdleRecorder(std::vector<int>& waits) : waits_(waits) {}
  bool Start(std::string&) override { return true; }
  void Present(const platform::Frame&) override {}
  void PollInput(const platform::Frame&, platform::KeyQueue&) override {}
  void WaitInput(const platform::Frame&, platform::KeyQueue& keys) override { keys.PushChar(27); }
  void Idle() override { waits_.push_back(0); }
  void IdleFor(int longest_ms) override { waits_.push_back(longest_ms); }
  void Stop(const platform::Frame&, bool) override {}

 private:
  std::vector<int>& waits_;
};

// After a real-time step the display may wait for the next one, a second (and the millisecond
// that lets the clock's hundredths move a whole second) after it, in one wait.
TEST(RealTimeWait, TheDisplayWaitsUpToTheNextSecond) {
  std::vector<int> waits;
  platform::Platform p;
  p.clock.Simulate(0);
  p.SetDisplay(std::make_unique<IdleRecorder>(waits));
  EXPECT_FALSE(p.KeyPressed());
  waits.clear();
  track::AwaitNextSecond(p);
  EXPECT_FALSE(p.KeyPressed());  // nothing drawn: waiting for time to pass
  p.clock.Advance(60);           // 0.6 s later
  EXPECT_FALSE(p.KeyPressed());
  p.clock.Advance(41);  // the step is due
  EXPECT_FALSE(p.KeyPressed());
  EXPECT_EQ(waits, (std::vector<int>{1001, 401, 0})) << "then the short idle wait again";
}

TEST(FastPaceHeadless, TheTextTrackShowsThePaceInTheModeWordsBlanksForAMoment) {
  ScratchDir dir("pace_text_shown");
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0.1, 51.5, 0, 0, 20)});
  // Paused, nothing else changes; then 3 s later the mode word is as it was.
  ASSERT_EQ(RunHeadless(kToTextTrack + "F2 F3 snap=before \"-\" snap=slower \"-\" snap=slowest F3 "
                                       "wait=3s F3 snap=later Esc Esc \"q\""),
            0);
  const auto before = SnapLines(".", "before");
  struct Case {
    const char* snap;
    const char* mode;
  } cases[] = {{"slower", "FAST TRACK  600"}, {"slowest", "FAST TRACK   60"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snap);
    const auto shown = SnapLines(".", c.snap);
    ASSERT_EQ(shown.size(), before.size());
    for (std::size_t row = 0; row < shown.size(); ++row) {
      if (row == 19) continue;
      EXPECT_EQ(shown[row], before[row]) << "row " << row;
    }
    // The mode word at column 12 of the window (3 columns in); only its blanks changed.
    EXPECT_EQ(before[19].substr(3 + 11, 15), "FAST TRACK     ");
    EXPECT_EQ(shown[19].substr(3 + 11, 15), c.mode);
    EXPECT_EQ(shown[19].substr(0, 3 + 11), before[19].substr(0, 3 + 11));
    EXPECT_EQ(shown[19].substr(3 + 26), before[19].substr(3 + 26));
    EXPECT_EQ(ReadFile(std::string(c.snap) + ".attr"), ReadFile("before.attr"));
  }
  EXPECT_EQ(SnapLines(".", "later")[19].substr(3 + 11, 15), "FAST TRACK     ");
}

TEST(FastPaceHeadless, TheGraphicsTrackShowsThePaceInsideTheModeLabel) {
  ScratchDir dir("pace_graphics_shown");
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0.1, 51.5, 0, 0, 20)});
  testing::WriteTrackMaps(testing::TwoRegions(), 2);
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_satellites[0] = "ISS";
  d.default_observer = "HOME";
  testing::WriteSettings(d);
  // Small map, then the large map (Alt+F7): the label has another place there.
  ASSERT_EQ(RunHeadless("\"t\" Enter Enter Enter Enter Enter F2 F3 snap=small \"-\" snap=small_pace "
                        "Alt+F7 snap=large \"-\" snap=large_pace Esc Esc \"q\""),
            0)
      << ReadFile("end.txt");
  auto decode = [](const char* name, platform::Canvas& canvas) {
    ASSERT_TRUE(testing::ReadSnapPicture(".", name, canvas)) << name;
  };
  // The label's bar: as wide and high as "REAL TIME TRACK" in the Small font, size 4.
  platform::Canvas scratch;
  platform::gfx::Graphics g{scratch, platform::gfx::GraphicsHost{[](platform::ScreenMode) {},
                                                                 [](std::string_view) {}}};
  g.InitGraph(platform::gfx::kEgaDriver, platform::gfx::kEgaHighMode, "");
  g.SetTextStyle(platform::gfx::Font::kSmall, platform::gfx::Direction::kHorizontal, 4);
  const int bar_width = g.TextWidth("REAL TIME TRACK");
  const int bar_height = g.TextHeight("REAL TIME TRACK");
  for (int pace : track::kPaceSteps) {
    const std::string word = track::PaceWord(pace);
    const std::string text = "FAST TRACK " + word.substr(word.find_first_not_of(' '));
    EXPECT_LE(g.TextWidth(text), bar_width) << text;
  }
  struct Case {
    const char* before;
    const char* after;
    int x, y;  // the label's place
  } cases[] = {{"small", "small_pace", 515, 230}, {"large", "large_pace", 9, 335}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    platform::Canvas before, after;
    decode(c.before, before);
    decode(c.after, after);
    int changed = 0, outside = 0;
    for (int y = 0; y < platform::Canvas::kHeight; ++y) {
      for (int x = 0; x < platform::Canvas::kWidth; ++x) {
        if (before.Pixel(x, y) == after.Pixel(x, y)) continue;
        ++changed;
        const bool inside = x >= c.x && x <= c.x + bar_width && y >= c.y && y <= c.y + bar_height;
        if (!inside) ++outside;
      }
    }
    EXPECT_GT(changed, 0) << "the pace is shown";
    EXPECT_EQ(outside, 0) << "nothing outside the mode label changes";

  }
}

}  // namespace
}  // namespace orb
