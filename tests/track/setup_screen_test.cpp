/*
 * Runs the text track's set-up window on scripted keys and checks what it shows, what it stores
 * and how Esc leaves it. Each test builds a TextSetup with three satellites and two observers, and
 * Run plays a key script through track::SelectObjectAndObserver. The choices land in the fixture's
 * shared and satellite, the F1 topics in topics, and the abort flag tells whether Esc ended the
 * run. Screens named by snap= in the script are read back by the same names once Run has returned.
 */
#include "track/setup_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "track/track.h"

namespace orb {
namespace {

using testing::LowOrbit;
using testing::ReadScreen;
using testing::Screen;
using testing::Site;

// The set-up window's text area starts at screen column 40, row 1.
constexpr int kColumn = 39;

// The column counts from 1 inside the window, so column 1 is screen column 39 + 1 = 40; rows need
// no shift.
std::string Cells(const Screen& s, int column, int row, int count) {
  return s.Cells(kColumn + column, row, count);
}

struct TextSetup {
  explicit TextSetup(const std::string& name) : h(name) {
    for (const char* s : {"S1", "S2", "S3"}) h.core.objects.push_back(LowOrbit(s));
    h.core.observers = {Site("HOME", 10, 45, -5, 3, 20), Site("CABIN", 20, 50, 1, 0, 0)};
    // The callback holds this, so a TextSetup must stay where it was built; a copy's callback
    // would go on writing to the first one's topics.
    h.core.services.ShowHelp = [this](int topic) { topics.push_back(topic); };
  }
  void Run(const std::string& keys) {
    h.SetScript(keys);
    // Cleared before the call, so a true flag afterwards comes from this run's keys.
    h.Ui().AbortRequested = false;
    track::SelectObjectAndObserver(h.core, shared, satellite);
  }
  Screen Snap(const std::string& name) const { return ReadScreen(h.Path(), name); }
  std::string Category(const Screen& s, int column, int row) {
    return testing::CategoryAt(h.Ui().colors, s, kColumn + column, row);
  }

  testing::CoreHarness h;
  track::TrackShared shared;
  orbit::WorkingSatellite satellite;
  std::vector<int> topics;
};

TEST(TextTrackSetup, ScreenHintsChoicesAndHelpTopics) {
  TextSetup s("tsetup_screen");
  // Both defaults are second in their lists, so starting on them cannot be mistaken for starting
  // on the first entry.
  s.h.core.defaults.default_satellites[0] = "S2";
  s.h.core.defaults.default_observer = "CABIN";
  s.Run("snap=object F1 Down snap=down Enter snap=observer F1 Up Enter snap=print F1 Down "
        "snap=yes Enter");
  const Screen object = s.Snap("object");
  EXPECT_EQ(Cells(object, 1, 1, 36), "        T E X T   T R A C K         ");
  EXPECT_EQ(Cells(object, 1, 2, 36), std::string(36, '_'));
  EXPECT_EQ(Cells(object, 1, 3, 36), "     SELECT OBJECT AND OBSERVER     ");
  EXPECT_EQ(Cells(object, 2, 8, 11), "OBJECT NAME");
  EXPECT_EQ(Cells(object, 2, 11, 22), "OBSERVATION POINT NAME");
  EXPECT_EQ(Cells(object, 2, 14, 17), "PRINT ALL POINTS?");
  EXPECT_EQ(Cells(object, 1, 22, 36), "     PRESS \x18\x19 TO SELECT OBJECT      ");
  EXPECT_EQ(s.Category(object, 1, 22), "highlight");
  EXPECT_EQ(s.Category(object, 36, 22), "highlight");
  EXPECT_EQ(Cells(object, 2, 9, 10), "S2        ") << "the default satellite first";
  EXPECT_EQ(s.Category(object, 2, 9), "data");
  EXPECT_EQ(s.Category(object, 2, 8), "normal");

  const Screen down = s.Snap("down");
  EXPECT_EQ(Cells(down, 2, 9, 10), "S3        ");

  const Screen observer = s.Snap("observer");
  EXPECT_EQ(Cells(observer, 2, 9, 10), "S3        ");
  EXPECT_EQ(s.Category(observer, 2, 9), "highlight") << "the choice made, in H";
  EXPECT_EQ(Cells(observer, 2, 12, 30), "CABIN" + std::string(25, ' '));
  EXPECT_EQ(s.Category(observer, 2, 12), "data");
  EXPECT_EQ(Cells(observer, 1, 22, 36), "    PRESS \x18\x19 TO SELECT OBSERVER     ");

  const Screen print = s.Snap("print");
  EXPECT_EQ(Cells(print, 2, 12, 5), "HOME ") << "Up from CABIN";
  EXPECT_EQ(Cells(print, 5, 15, 3), "NO ");
  EXPECT_EQ(s.Category(print, 5, 15), "data");
  EXPECT_EQ(Cells(print, 1, 22, 36), "     PRESS \x18\x19 TO CHANGE ANSWER      ");
  EXPECT_EQ(Cells(s.Snap("yes"), 5, 15, 3), "YES");

  EXPECT_EQ(s.satellite.name, "S3");
  EXPECT_EQ(s.shared.CurrentObserver.description, "HOME");
  EXPECT_TRUE(s.shared.PrintAllPoints);
  EXPECT_EQ(s.topics, (std::vector<int>{2610, 2620, 2630}));
  EXPECT_FALSE(s.h.Ui().AbortRequested);
  EXPECT_FALSE(s.h.Live().Shows("T E X T")) << "the window is closed";
}

// The choice on show when Esc is pressed still counts: Enter Down Esc leaves CABIN as the observer
// though no Enter confirmed it. Esc at the object leaves S1 set and the observer empty.
TEST(TextTrackSetup, EscEndsTheSetUpWithTheWindowClosed) {
  struct Case {
    std::string keys;
    std::string observer;  // the observer chosen; empty when its choice was not reached
  } cases[] = {{"Esc", ""}, {"Enter Down Esc", "CABIN"}, {"Enter Enter Esc", "HOME"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TextSetup s("tsetup_esc");
    const std::string before = s.h.ScreenText();
    s.Run(c.keys);
    EXPECT_TRUE(s.h.Ui().AbortRequested);
    EXPECT_EQ(s.satellite.name, "S1");
    EXPECT_EQ(s.shared.CurrentObserver.description, c.observer);
    EXPECT_FALSE(s.shared.PrintAllPoints);
    EXPECT_EQ(s.h.ScreenText(), before) << "the screen under the window is back";
  }
}

}  // namespace
}  // namespace orb
