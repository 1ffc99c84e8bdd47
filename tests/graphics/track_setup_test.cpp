/*
 * Drives the graphics track's set-up window with scripted keys and checks what it shows and what
 * it leaves behind. The choices come in a fixed order, observer, map, globe and then object slots,
 * so a script needs one Enter for each choice it passes before it reaches the one under test.
 * GraphicsSetup holds the state the set-up reads and writes; snapshots taken inside the script are
 * read back afterwards as screens. Results land in the shared observer, the view numbers, the
 * tracked objects and the abort flag.
 */
#include "graphics/track_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "orbit/constants.h"
#include "platform/gfx/image.h"
#include "support/core_fixture.h"
#include "track/track.h"

namespace orb {
namespace {

using testing::ByteString;
using testing::LowOrbit;
using testing::ReadScreen;
using testing::Screen;
using testing::Site;

// The set-up window's text area starts at screen column 40, row 1.
constexpr int kColumn = 39;

// Columns count from 1 inside the window, so column 1 is screen column 40.
std::string Name(const Screen& s, int column, int row, int count) {
  return s.Cells(kColumn + column, row, count);
}
// Slots count from 1 here but from 0 in TrackedObjects: slot 1 is on row 12 and is
// TrackedObjects[0].
std::string SlotName(const Screen& s, int slot) {
  return Name(s, 5, 11 + slot, 10);
}

// The set-up over a catalogue of satellites S1..S7 (S3 twice), observers HOME, CABIN, CABIN,
// SHIP, small maps 0, 3 and 6 and CGLOBE views 0, 1 and 3.
struct GraphicsSetup {
  explicit GraphicsSetup(const std::string& name) : h(name) {
    for (const char* s : {"S1", "S2", "S3", "S4", "S3", "S5", "S6", "S7"}) {
      h.core.objects.push_back(LowOrbit(s));
    }
    // Both S3 entries share a name, so the catalogue number is what tells a test which of them was
    // taken.
    h.core.objects[4].catalogue_number = 99;  // the second S3
    h.core.observers = {Site("HOME", 10, 45, -5, 3, 20), Site("CABIN", 20, 50, 1, 0, 0),
                        Site("CABIN", 30, 55, 2, 0, 0), Site("SHIP", 40, 60, 0, 0, 0)};
    // Table entries left without a name count as absent, which leaves gaps the choices must step
    // over.
    for (int n : {0, 3, 6}) g.SmallMapTable[n].name = "MAP " + std::to_string(n);
    for (int n : {0, 1, 3}) g.GlobeTableC[n].name = "GLOBE " + std::to_string(n);
    // The buffers are sized for an 8 x 8 picture, so a test can supply a whole map image in a tiny
    // file.
    g.ImageBuffers.ImageBufferSize = platform::gfx::ImageBytes(8, 8);
    for (auto& buffer : g.ImageBuffers.buffers) buffer.assign(g.ImageBuffers.ImageBufferSize, 0);
    for (auto& buffer : g.ImageBuffers.spares) buffer.assign(g.ImageBuffers.ImageBufferSize, 0);
    h.core.services.ShowHelp = [this](int topic) { topics.push_back(topic); };
  }
  // Runs the set-up with the keys (snapshots by name) from the main screen.
  void Run(const std::string& keys) {
    h.SetScript(keys);
    // Clears what an earlier run may have left, so the flag afterwards reflects this run alone.
    h.Ui().AbortRequested = false;
    graphics::GraphicsTrackSetup(h.core, shared, g, map_number, globe_number);
  }
  Screen Snap(const std::string& name) const { return ReadScreen(h.Path(), name); }

  testing::CoreHarness h;
  graphics::GraphicsState g;
  track::TrackShared shared;
  int map_number = 7;  // presets that show when a choice is not completed
  int globe_number = 2;
  std::vector<int> topics;
};

// F1 is pressed once in each of the four choices, so the topics must come in the order of the
// choices.
TEST(GraphicsTrackSetup, ScreenHintsAndHelpTopics) {
  GraphicsSetup s("gsetup_screen");
  s.Run("snap=observer F1 Enter snap=map F1 Enter snap=globe F1 Enter snap=slot F1 Enter");
  const Screen observer = s.Snap("observer");
  EXPECT_EQ(Name(observer, 1, 1, 36), "    G R A P H I C S   T R A C K     ");
  EXPECT_EQ(Name(observer, 1, 2, 36), std::string(36, '_'));
  EXPECT_EQ(Name(observer, 1, 3, 36), "   SELECT OBSERVER AND SATELLITE    ");
  EXPECT_EQ(Name(observer, 2, 5, 17), "OBSERVATION POINT");
  EXPECT_EQ(Name(observer, 2, 8, 3), "MAP");
  EXPECT_EQ(Name(observer, 20, 8, 5), "GLOBE");
  EXPECT_EQ(Name(observer, 2, 11, 16), "OBJECTS TO TRACK");
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(Name(observer, 2, 11 + j, 2), " " + std::to_string(j));
  EXPECT_EQ(Name(observer, 1, 22, 36), "    PRESS \x18\x19 TO SELECT OBSERVER     ");
  EXPECT_EQ(Name(s.Snap("map"), 1, 22, 36), "       PRESS \x18\x19 TO SELECT MAP       ");
  EXPECT_EQ(Name(s.Snap("globe"), 1, 22, 36), "      PRESS \x18\x19 TO SELECT GLOBE      ");
  const Screen slot = s.Snap("slot");
  EXPECT_EQ(Name(slot, 1, 21, 36), "      USE \x18\x19 TO SELECT OBJECT       ");
  EXPECT_EQ(Name(slot, 1, 22, 36), "  USE PGUP & PGDN TO ASSIGN OBJECT  ");
  EXPECT_EQ(Name(slot, 1, 23, 35), "   USE HOME TO CLEAR ASSIGNMENT    ");
  // The slot being edited is drawn in the data colours and the others in the highlight colours;
  // slots 1 and 2 are on rows 12 and 13.
  EXPECT_EQ(testing::CategoryAt(s.h.Ui().colors, slot, kColumn + 5, 12), "data");
  EXPECT_EQ(testing::CategoryAt(s.h.Ui().colors, slot, kColumn + 5, 13), "highlight");
  EXPECT_EQ(s.topics, (std::vector<int>{2130, 2110, 2115, 2120}));
  EXPECT_FALSE(s.h.Ui().AbortRequested);
  EXPECT_FALSE(s.h.Live().Shows("G R A P H I C S")) << "the window is closed";
}

// Two observers are called CABIN, at entries 2 and 3. The default picks the later one, so one Down
// reaches SHIP and a second wraps to HOME; picking the earlier would show CABIN again.
TEST(GraphicsTrackSetup, ObserverDefaultWrapAndRadians) {
  GraphicsSetup s("gsetup_observer");
  s.h.core.defaults.default_observer = "CABIN";
  s.Run("snap=pre Down snap=down Down snap=wrap Up Enter Esc");
  EXPECT_EQ(Name(s.Snap("pre"), 2, 6, 6), "CABIN ");
  EXPECT_EQ(Name(s.Snap("down"), 2, 6, 6), "SHIP  ") << "the last CABIN was shown";
  EXPECT_EQ(Name(s.Snap("wrap"), 2, 6, 6), "HOME  ");
  const orbit::WorkingObserver& o = s.shared.CurrentObserver;
  EXPECT_EQ(s.shared.CurrentObserver.description, "SHIP");  // Up from HOME wraps to SHIP
  // The observer is kept in Real6, so the expected radians must be rounded the same way before an
  // exact comparison.
  EXPECT_EQ(o.latitude_rad.ToDouble(), RoundToReal6(60 * orbit::RadiansPerDegree));
  EXPECT_TRUE(s.h.Ui().AbortRequested) << "ESC in the map choice";
  EXPECT_EQ(s.map_number, 7);
  EXPECT_EQ(s.globe_number, 2);
}

// Leaving at the first choice still copies the observer on show with its units converted: a time
// zone of -5 hours becomes -5/24 days, and a minimum elevation of 3 degrees becomes radians.
TEST(GraphicsTrackSetup, EscInTheObserverChoiceStillConvertsTheObserver) {
  GraphicsSetup s("gsetup_observer_esc");
  s.Run("Esc");
  EXPECT_TRUE(s.h.Ui().AbortRequested);
  EXPECT_EQ(s.shared.CurrentObserver.description, "HOME");
  EXPECT_EQ(s.shared.CurrentObserver.time_zone_days.ToDouble(), RoundToReal6(-5.0 / 24));
  EXPECT_EQ(s.shared.CurrentObserver.minimum_elevation_rad.ToDouble(),
            RoundToReal6(3 * orbit::RadiansPerDegree));
  EXPECT_TRUE(s.g.TrackedObjects[0].name.empty()) << "the slots are not reached";
}

// An unknown default falls back to map 0. From there the keys visit 0, 3 and 6, wrap to 0, and go
// Up to 6 again, without stopping at an unnamed entry.
TEST(GraphicsTrackSetup, MapChoiceSkipsUnnamedMaps) {
  GraphicsSetup s("gsetup_maps");
  s.h.core.defaults.default_map = "NO SUCH MAP";
  s.Run("Enter snap=first Down snap=three Down snap=six Down snap=zero Up snap=up Enter Esc");
  EXPECT_EQ(Name(s.Snap("first"), 2, 9, 15), "MAP 0          ") << "map 0 without a default";
  EXPECT_EQ(Name(s.Snap("three"), 2, 9, 5), "MAP 3");
  EXPECT_EQ(Name(s.Snap("six"), 2, 9, 5), "MAP 6");
  EXPECT_EQ(Name(s.Snap("zero"), 2, 9, 5), "MAP 0");
  EXPECT_EQ(Name(s.Snap("up"), 2, 9, 5), "MAP 6");
  EXPECT_EQ(s.map_number, 6) << "no image file: the number is taken all the same";
}

// A file one byte short is refused: the message appears, map_number keeps its preset 7 and
// CurrentView stays unset. With the whole file, the view is taken from the table, which the marker
// value 123 in left proves. Either way the set-up goes on to the globe.
TEST(GraphicsTrackSetup, MapImageIsLoadedOrRefused) {
  struct Case {
    const char* what;
    std::size_t file_bytes;  // 0: a whole image
    int map_number;
    const char* row_9;
  };
  const std::size_t whole = platform::gfx::ImageBytes(8, 8);
  const Case cases[] = {
      {"readable", whole, 3, "MAP 3          "},
      // The globe's name (at column 20) then covers the end of the message.
      {"short", whole - 1, 7, "MAP 3CANT READ MAPGLOBE 0"},
  };
  for (const Case& c : cases) {
    GraphicsSetup s("gsetup_map_image");
    s.h.core.defaults.default_map = "MAP 3";
    s.g.SmallMapTable[3].left = 123;
    ByteString image(c.file_bytes, 0);
    // The header holds each dimension less one, hence 7 for 8 pixels.
    image[0] = 7, image[2] = 7;  // 8 x 8 pixels
    testing::WriteBytes("MAP3.IMG", image);
    s.Run("Enter Enter snap=globe Esc");
    EXPECT_EQ(s.map_number, c.map_number) << c.what;
    EXPECT_EQ(Name(s.Snap("globe"), 2, 9, static_cast<int>(std::string(c.row_9).size())), c.row_9)
        << c.what;
    EXPECT_EQ(s.g.CurrentView.left, c.map_number == 3 ? 123 : 0) << c.what;
    EXPECT_EQ(Name(s.Snap("globe"), 1, 22, 36), "      PRESS \x18\x19 TO SELECT GLOBE      ")
        << c.what << ": the globe choice follows";
  }
}

// From GLOBE 1, Down reaches 3 and then wraps to 0; two Ups go back through 3 to 1, and the last
// Down settles on 3. Esc is then spent in the slots, after the globe has been taken.
TEST(GraphicsTrackSetup, GlobeChoice) {
  GraphicsSetup s("gsetup_globes");
  s.h.core.defaults.default_globe = "GLOBE 1";
  s.Run("Enter Enter snap=pre Down snap=three Down snap=zero Up Up snap=one Down Enter Esc");
  EXPECT_EQ(Name(s.Snap("pre"), 20, 9, 15), "GLOBE 1        ");
  EXPECT_EQ(Name(s.Snap("three"), 20, 9, 7), "GLOBE 3");
  EXPECT_EQ(Name(s.Snap("zero"), 20, 9, 7), "GLOBE 0");
  EXPECT_EQ(Name(s.Snap("one"), 20, 9, 7), "GLOBE 1");
  EXPECT_EQ(s.globe_number, 3);
}

// Slot 1 has no default, so it shows the first catalogue entry, and Enter assigns that entry. NONE
// matches no satellite and leaves slot 5 free.
TEST(GraphicsTrackSetup, EnterAtOnceKeepsTheDefaultSlots) {
  GraphicsSetup s("gsetup_defaults");
  auto& d = s.h.core.defaults.default_satellites;
  d[1] = "S3", d[2] = "S7", d[4] = "NONE";
  s.Run("Enter Enter Enter snap=slots Enter");
  const Screen slots = s.Snap("slots");
  EXPECT_EQ(SlotName(slots, 1), "S1        ") << "the first catalogue entry, on show";
  EXPECT_EQ(SlotName(slots, 2), "S3        ");
  EXPECT_EQ(SlotName(slots, 3), "S7        ");
  EXPECT_EQ(SlotName(slots, 5), "          ");
  const auto& t = s.g.TrackedObjects;
  EXPECT_EQ(t[0].name, "S1");
  // Lookup by name stops at the first match, so the second S3, numbered 99, is not chosen.
  EXPECT_EQ(t[1].catalogue_number.ToDouble(), 25544) << "the first S3 of the catalogue";
  EXPECT_EQ(t[2].name, "S7");
  for (std::size_t j = 3; j < 8; ++j) EXPECT_TRUE(t[j].name.empty()) << j;
  EXPECT_EQ(t[4].epoch_year, 1990) << "a free slot holds the new-satellite defaults";
  EXPECT_EQ(t[4].mean_motion_rev_per_day.ToDouble(), 1.0);
  // The slot keeps the record as stored, in degrees; the track takes its working copy, the
  // same one the text track computes with.
  const core::ObjectRecord& stored = s.h.core.objects[0];
  EXPECT_EQ(t[0].inclination_deg.ToDouble(), stored.inclination_deg.ToDouble());
  EXPECT_EQ(t[0].right_ascension_deg.ToDouble(), stored.right_ascension_deg.ToDouble());
  EXPECT_EQ(t[0].argument_of_perigee_deg.ToDouble(), stored.argument_of_perigee_deg.ToDouble());
  EXPECT_EQ(t[0].mean_anomaly_deg.ToDouble(), stored.mean_anomaly_deg.ToDouble());
  // The working copy is in radians: the stored mean anomaly of 270 degrees becomes 1.5 pi.
  const orbit::WorkingSatellite w = track::WorkingCopy(t[0]);
  EXPECT_NEAR(w.mean_anomaly_rad.ToDouble(), 1.5 * orbit::kPi, 1e-9);
  EXPECT_EQ(t[0].eccentricity.ToDouble(), s.h.core.objects[0].eccentricity.ToDouble());
  EXPECT_EQ(t[0].mean_motion_rev_per_day.ToDouble(), 15.5);
  EXPECT_FALSE(s.h.Ui().AbortRequested);
}

// Moving back from slot 1 wraps to slot 8. The position in the catalogue belongs to the window and
// not to a slot, so the free slot 8 shows S2, and Enter then stores it there.
TEST(GraphicsTrackSetup, HomeOnSlotOneClearsItAndMovesToSlotEight) {
  GraphicsSetup s("gsetup_home");
  s.h.core.defaults.default_satellites[0] = "S2";
  s.Run("Enter Enter Enter Home snap=home Enter");
  const Screen home = s.Snap("home");
  EXPECT_EQ(SlotName(home, 1), "          ");
  EXPECT_EQ(SlotName(home, 8), "S2        ") << "slot 8 shows the shared table index";
  EXPECT_EQ(testing::CategoryAt(s.h.Ui().colors, home, kColumn + 5, 19), "data");
  EXPECT_TRUE(s.g.TrackedObjects[0].name.empty());
  EXPECT_EQ(s.g.TrackedObjects[7].name, "S2");
}

// Four Downs move from entry 1 to entry 5, the second S3. Each PgDn stores the entry on show and
// offers the following one in the next free slot: S5 in slot 2, S6 in slot 3. Coming back to slot
// 1 looks its name up again and finds entry 3, so the number ends as 25544 and not 99.
TEST(GraphicsTrackSetup, PagingIntoAFreeSlotShowsTheNextEntry) {
  GraphicsSetup s("gsetup_paging");
  s.Run(
      "Enter Enter Enter Down Down Down Down snap=five PgDn snap=six PgDn PgUp snap=back "
      "PgUp snap=first Enter");
  EXPECT_EQ(SlotName(s.Snap("five"), 1), "S3        ") << "entry 5";
  const Screen six = s.Snap("six");
  EXPECT_EQ(SlotName(six, 1), "S3        ");
  EXPECT_EQ(SlotName(six, 2), "S5        ") << "entry 6";
  // Back on slot 1 (PgUp from slot 3, then slot 2): it holds the first S3, entry 3.
  EXPECT_EQ(SlotName(s.Snap("first"), 1), "S3        ");
  const auto& t = s.g.TrackedObjects;
  EXPECT_EQ(t[0].name, "S3");
  EXPECT_EQ(t[0].catalogue_number.ToDouble(), 25544) << "the slot's name finds entry 3 first";
  EXPECT_EQ(t[1].name, "S5");
  EXPECT_EQ(t[2].name, "S6");
}

// A slot counts as filled only if its satellite has a name. With none filled there is nothing to
// track, and the set-up reports this through the abort flag even though Esc was not pressed.
TEST(GraphicsTrackSetup, NoSatelliteInAnySlotLeavesAbortRequested) {
  GraphicsSetup s("gsetup_none");
  s.h.core.objects = {LowOrbit("")};  // Enter puts the entry on show into the slot: nameless
  s.Run("Enter Enter Enter Enter");
  for (const auto& slot : s.g.TrackedObjects) EXPECT_TRUE(slot.name.empty());
  EXPECT_TRUE(s.h.Ui().AbortRequested);
  EXPECT_EQ(s.g.TrackedObjects[0].inclination_deg.ToDouble(), RoundToReal6(51.64))
      << "a free slot is not converted";
}

// Esc in the last choice undoes nothing: the map and globe already accepted stay at 0, and slot 1
// keeps S1 with its inclination still in degrees.
TEST(GraphicsTrackSetup, EscInTheSlotsEndsWithoutConverting) {
  GraphicsSetup s("gsetup_slot_esc");
  s.Run("Enter Enter Enter Esc");
  EXPECT_TRUE(s.h.Ui().AbortRequested);
  EXPECT_EQ(s.g.TrackedObjects[0].name, "S1") << "the satellite on show goes in all the same";
  EXPECT_EQ(s.g.TrackedObjects[0].inclination_deg.ToDouble(), RoundToReal6(51.64));
  EXPECT_EQ(s.map_number, 0);
  EXPECT_EQ(s.globe_number, 0);
}

// Unnamed table entries have empty names as well, so a plain search for an empty default would
// match one of them, such as entry 1.
TEST(GraphicsTrackSetup, EmptyDefaultViewNamesPreselectViewZero) {
  GraphicsSetup s("gsetup_no_default_view");
  s.Run("Enter snap=map Enter snap=globe Esc");
  EXPECT_EQ(Name(s.Snap("map"), 2, 9, 5), "MAP 0") << "not an absent map's empty name";
  EXPECT_EQ(Name(s.Snap("globe"), 20, 9, 7), "GLOBE 0");
  EXPECT_EQ(s.map_number, 0);
}

// Without observers or satellites the script needs keys for the map and the globe only: the first
// Enter takes map 0, then Down and Enter take globe 1. An extra prompt would run out of keys, and
// a missing one would leave some unused.
TEST(GraphicsTrackSetup, EmptyCataloguesSkipTheirChoices) {
  GraphicsSetup s("gsetup_empty");
  s.h.core.objects.clear();
  s.h.core.observers.clear();
  s.Run("snap=map Enter Down Enter");
  EXPECT_EQ(Name(s.Snap("map"), 1, 22, 36), "       PRESS \x18\x19 TO SELECT MAP       ");
  EXPECT_TRUE(s.h.ScriptUsedUp());
  EXPECT_EQ(s.map_number, 0);
  EXPECT_EQ(s.globe_number, 1);
  EXPECT_TRUE(s.g.TrackedObjects[0].name.empty());
}

}  // namespace
}  // namespace orb
