// The graphics track in the whole program, driven by headless key scripts: what its keys change
// on the screen (pictures of graphics-mode snapshots), what it prints, and when it cannot start.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include "app/program.h"
#include "core/record_codec.h"
#include "graphics/track_maps.h"
#include "graphics/track_painter.h"
#include "orbit/constants.h"
#include "platform/gfx/image.h"
#include "support/image_pixel.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/reference_orbit.h"

namespace orb {
namespace {

using testing::CountColour;
using testing::LowOrbit;
using testing::ReadFile;
using testing::RunHeadless;
using testing::SameRegion;
using testing::ScratchDir;
using testing::Site;
using testing::SnapLines;

// Key scripts are lists of words parted by spaces, and these pieces end in a space so that a test
// can append its next key directly. Without it the last Enter would run into the word that
// follows.
const std::string kToGraphicsTrack = "\"t\" Enter ";
const std::string kAcceptSetup = "Enter Enter Enter Enter ";
const std::string kStart = kToGraphicsTrack + kAcceptSetup;
// The pictures are checked by counting these two colours. Red in a time field means the cursor
// stands there, while a name bar in the objects panel is the other way round: blue marks the
// highlighted one.
constexpr int kRed = 4;   // D-fg of the default colours: the cursor field's text
constexpr int kBlue = 1;  // H-fg: the other fields' text

// A graphics track over the test maps, its snapshots in a scratch directory.
struct GraphicsRun {
  // The order matters: maps, catalogues and settings must be on disk before RunHeadless, which
  // starts the program and plays the whole script. By the time a test's own checks begin the run
  // is over, so they look only at snapshots, printed files and the program's final state. The
  // settings callback changes the factory defaults before they are written.
  GraphicsRun(const std::string& name, const std::string& keys,
              std::vector<core::ObjectRecord> objects = {LowOrbit("ISS"), LowOrbit("SILENT", 0)},
              std::vector<core::ObserverRecord> observers = {Site("EVERYWHERE", 0.1, 51.5, 0, -90,
                                                                  20)},
              std::vector<std::string> extra = {}, int large_maps = -1,
              const std::function<void(core::SystemDefaults&)>& settings = {},
              const std::vector<testing::GlobeFixture>& globes = {})
      : dir(name) {
    testing::WriteTrackMaps(testing::TwoRegions(), large_maps, globes);
    testing::WriteCatalogues(objects, observers);
    core::SystemDefaults d = core::FactorySystemDefaults();
    if (settings) settings(d);
    testing::WriteSettings(d);
    exit_code = RunHeadless(program, keys, std::move(extra));
  }
  // A snapshot that can't be read is reported as a failure under its file name, but the test goes
  // on with the canvas as it stands, so later picture checks may fail as a consequence.
  platform::Canvas Picture(const std::string& snap) const {
    platform::Canvas canvas;
    EXPECT_TRUE(testing::ReadSnapPicture(dir.Path(), snap, canvas)) << snap << ".png";
    return canvas;
  }
  // Declared first so that the scratch directory is made before the program and the files written
  // in the constructor's body, and is destroyed after the program.
  ScratchDir dir;
  app::Program program;
  // In these tests 0 follows a script that quits with "q", and 3 one whose keys end before that.
  // The second kind leaves the track's last state in program for inspection.
  int exit_code = -1;
};

// Each search resumes one character after the last hit, so overlapping finds count too: "aa"
// occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// No track maps are written here, so both reasons for refusing apply. The missing satellites must
// be the one reported, which fixes the order of the two checks. The Enter after the snapshot
// dismisses the message, and the script then leaves normally.
TEST(GraphicsTrack, EmptySatelliteTableGivesTheDataPathReasonEvenWithoutMaps) {
  ScratchDir dir("gtrack_sorry");
  testing::WriteCatalogues({}, {Site("HOME", 0, 51, 0, 0, 0)});
  ASSERT_EQ(RunHeadless(kToGraphicsTrack + "snap=sorry Enter Esc \"q\""), 0);
  const auto sorry = SnapLines(dir.Path(), "sorry");
  EXPECT_TRUE(testing::Shows(sorry, "SORRY...CANNOT BEGIN SATELLITE TRACKING!"));
  EXPECT_TRUE(testing::Shows(sorry, "OBSERVER AND/OR OBJECT DATA COULDN'T BE LOCATED."));
  EXPECT_TRUE(testing::Shows(sorry, "DATA PATH"));
}

// A satellite file another program wrote while ORB21 was on its main menu (there was none at
// start-up) is read when the graphics track starts: the set-up comes up, not the refusal.
TEST(GraphicsTrack, SatellitesWrittenByAnotherProgramAreTracked) {
  ScratchDir dir("gtrack_written_beside");
  testing::WriteTrackMaps(testing::TwoRegions());
  testing::WriteCatalogues({}, {Site("HOME", 0, 51, 0, 0, 0)});
  // WriteCatalogues was given no satellites, but the case needs the file itself to be absent at
  // start-up. Removing a file that isn't there is no error.
  std::filesystem::remove("OBJECTS.DAT");
  app::Program program;
  testing::RunHeadlessBeside(program,
                             "snap=ready await=go " + kToGraphicsTrack + "snap=setup Esc Esc \"q\"",
                             [] {
                               // The bytes go to another name first and the rename puts them in
                               // place whole, so a program reading at that moment finds either no
                               // OBJECTS.DAT or a complete one.
                               testing::WriteBytes("new.dat",
                                                   testing::ObjectFileBytes({LowOrbit("ISS")}));
                               std::filesystem::rename("new.dat", "OBJECTS.DAT");
                             });
  EXPECT_FALSE(testing::Shows(SnapLines(dir.Path(), "setup"), "SORRY"));
  // The satellite must have reached the catalogue in memory, not merely kept the refusal off the
  // screen. The ASSERT also guards the index on the next check.
  ASSERT_EQ(program.core.objects.size(), 1u);
  EXPECT_EQ(program.core.objects[0].name, "ISS");
}

// Here the satellite and the observer are both present, so the only thing left to refuse on is the
// maps, and the message must name the map path instead of the data path.
TEST(GraphicsTrack, NoRegionalMapGivesTheMapPathReason) {
  ScratchDir dir("gtrack_no_maps");
  testing::WriteTrackMaps({});  // map 0 alone does not count
  testing::WriteCatalogues({LowOrbit("ISS")}, {Site("HOME", 0, 51, 0, 0, 0)});
  ASSERT_EQ(RunHeadless(kToGraphicsTrack + "snap=sorry Enter Esc \"q\""), 0);
  const auto sorry = SnapLines(dir.Path(), "sorry");
  EXPECT_TRUE(testing::Shows(sorry, "THIS IS BECAUSE MAP DATA COULDN'T BE LOCATED."));
  EXPECT_TRUE(testing::Shows(sorry, "MAP PATH"));
}

// The time bar's date, time and increment fields.
constexpr int kBarX1 = 60, kBarX2 = 464, kBarY1 = 322, kBarY2 = 334;

// One key script played inside the track, and whether a field of the time bar should then carry
// the cursor. The name also goes into the scratch directory's name, so it must be unique among the
// cases.
struct ArrowCase {
  const char* name;
  const char* keys;
  bool cursor_shown;
};

class ArrowKeysTest : public ::testing::TestWithParam<ArrowCase> {};

// The cursor is found by its red text anywhere in the time fields. The fast_track case plays
// arrows after F2 and must show red, which proves that the count of zero in the real_time case
// isn't just a wrong rectangle.
TEST_P(ArrowKeysTest, RealTimeIgnoresTheArrows) {
  const ArrowCase& c = GetParam();
  GraphicsRun run(std::string("gtrack_arrows_") + c.name,
                  kStart + c.keys + " snap=after Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  const platform::Canvas after = run.Picture("after");
  EXPECT_EQ(CountColour(after, kBarX1, kBarY1, kBarX2, kBarY2, kRed) > 0, c.cursor_shown);
  if (!c.cursor_shown) {
    // The increment fields stay blank bars: no text in them.
    EXPECT_EQ(CountColour(after, 354, kBarY1, 464, kBarY2, kBlue), 0);
  }
}

// The last argument turns each case's name into the test's suffix. GoogleTest accepts only
// letters, digits and underscores there, so a new case must keep to them.
INSTANTIATE_TEST_SUITE_P(Keys, ArrowKeysTest,
                         ::testing::Values(ArrowCase{"real_time", "Left Up Down Right Left", false},
                                           ArrowCase{"fast_track", "F2 Left Up", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The increment starts at one second and the first Left puts the cursor on its seconds. Two Downs
// take it to 0 and then to -1, which is shown as a separate sign field and the magnitude 01. Zero
// carries a plus.
TEST(GraphicsTrack, IncrementStepsThroughZeroToMinusOneSecond) {
  GraphicsRun run("gtrack_increment",
                  kStart + "F2 Left snap=one Down snap=zero Down snap=minus Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  struct Shown {
    const char* snap;
    const char* sign;
    const char* seconds;
  } shown[] = {{"one", "+", "01"}, {"zero", "+", "00"}, {"minus", "-", "01"}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.snap);
    // The expected fields are drawn with the program's own painter and compared pixel by pixel, so
    // the test checks which text stands where and in which colour, not the shapes of the letters.
    // Only the seconds are drawn as the cursor field.
    testing::TrackPainter expected;
    expected.TimeField(s.seconds, 440, 20, true);
    expected.TimeField("00", 410, 20, false);
    expected.TimeField("00", 370, 20, false);
    expected.TimeField(s.sign, 350, 10, false);
    const platform::Canvas shown = run.Picture(s.snap);
    // A field given as x and width is compared from x + 4 to x + 4 + width. The seconds, 440 and
    // 20, cover 444 to 464, which ends exactly at kBarX2.
    for (const auto& [x, width] : {std::pair{440, 20}, {410, 20}, {370, 20}, {350, 10}}) {
      EXPECT_TRUE(SameRegion(shown, expected.canvas, x + 4, kBarY1, x + 4 + width, kBarY2));
    }
  }
}

// Up on the month in December must carry into the year, and Down from January must borrow it back:
// Dec 2026, Jan 2027, Dec 2026. The day, 22, stays the same throughout.
TEST(GraphicsTrack, MonthUpFromDecemberGivesJanuaryOfTheNextYear) {
  // From field 0, ten Lefts reach the month field; the clock stands in December 2026.
  std::string keys = kStart + "F2";
  for (int i = 0; i < 10; ++i) keys += " Left";
  GraphicsRun run("gtrack_month", keys + " Up snap=january Down snap=december Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  testing::TrackPainter january, december;
  // The month's bar is as wide as the text "Www" in the time bar's font, so the style has to be
  // set before the width is measured. The same width then serves both the drawing and the compared
  // region.
  january.graphics.SetTextStyle(platform::gfx::Font::kSmall, platform::gfx::Direction::kHorizontal,
                                5);
  const int month_width = january.graphics.TextWidth("Www");
  january.TimeField("2027", 140, 40, false);
  january.TimeField("22", 110, 20, false);
  december.TimeField("22", 110, 20, false);
  january.TimeField("Jan", 60, month_width, true);
  december.TimeField("2026", 140, 40, false);
  december.TimeField("Dec", 60, month_width, true);
  for (const auto& [x, width] : {std::pair{140, 40}, {110, 20}, {60, month_width}}) {
    EXPECT_TRUE(
        SameRegion(run.Picture("january"), january.canvas, x + 4, kBarY1, x + 4 + width, kBarY2))
        << "Jan 2027";
    EXPECT_TRUE(
        SameRegion(run.Picture("december"), december.canvas, x + 4, kBarY1, x + 4 + width, kBarY2))
        << "Dec 2026";
  }
}

// The printer is a file in the scratch directory. After three seconds of real time it must be
// empty, without even a page heading, and the PRINTING label must not have appeared.
TEST(GraphicsTrack, F4InRealTimePrintsNothing) {
  GraphicsRun run("gtrack_f4_real", kStart + "F4 wait=3s snap=after Esc Esc \"q\"",
                  {LowOrbit("ISS")}, {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)},
                  {"--printer=out.prn"});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFile(run.dir.Path() / "out.prn"), "");
  // The printing label stays blank: no data text at (570, 240).
  EXPECT_EQ(CountColour(run.Picture("after"), 570, 240, 620, 248, kRed), 0);
}

// The second F2 goes back to real time while printing is on, and the third returns to fast track
// for a new F4. A heading for each of the two printings shows that the first really ended. The
// label is checked in the snapshot taken before printing stops.
TEST(GraphicsTrack, F2StopsPrintingAndTheNextPrintingStartsANewPage) {
  GraphicsRun run("gtrack_f2_print",
                  kStart +
                      "F2 F4 wait=150ms snap=printing F2 wait=2s F2 F4 wait=150ms Esc Esc "
                      "\"q\"",
                  {LowOrbit("ISS")}, {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)},
                  {"--printer=out.prn"});
  ASSERT_EQ(run.exit_code, 0);
  const std::string printed = ReadFile(run.dir.Path() / "out.prn");
  EXPECT_EQ(Occurrences(printed, "Orbital predictions from  ORBITEER 2.1"), 2)
      << "page headings again after F2";
  EXPECT_GT(CountColour(run.Picture("printing"), 570, 240, 620, 248, kRed), 0) << "PRINTING";
}

// The small map's inside, within its frame.
constexpr int kMapX1 = testing::kSmallMapLeft + 1, kMapY1 = testing::kSmallMapTop + 1;
// The frame takes the columns at left and at left + width, so the inside runs from one to width -
// 1 past the left edge: with left 0 and width 10, columns 1 to 9. Frame pixels must stay out of
// the colour counts.
constexpr int kMapX2 = testing::kSmallMapLeft + testing::kSmallMapWidth - 1;
constexpr int kMapY2 = testing::kSmallMapTop + testing::kSmallMapHeight - 1;

// The canvas with the markers on the map taken off (they are put with exclusive-or).
platform::Canvas WithoutMarkers(const app::Program& program) {
  // A copy, so the program's own canvas keeps its markers.
  platform::Canvas canvas = program.platform.canvas;
  for (const graphics::SatelliteMarker& m : program.graphics.SatelliteMarkers) {
    // A zero coordinate means the marker isn't on the map, so there is nothing to take off. An
    // empty image has no bytes from which to read an extent.
    if (m.map_x == 0 || m.map_y == 0 || m.image.empty()) continue;
    const platform::gfx::ImageExtent e = platform::gfx::ImageExtentOf(m.image.data());
    for (int r = 0; r < e.height; ++r) {
      for (int col = 0; col < e.width; ++col) {
        // The marker's position lies 4 columns and 5 rows inside its image: a marker at (100, 80)
        // has its image's top left corner at (96, 75). If the offset differed from the one used
        // for drawing, this would add a second marker instead of removing the first.
        const int x = m.map_x - 4 + col, y = m.map_y - 5 + r;
        // Applying the same exclusive-or again restores the map's colour. Order doesn't matter, so
        // markers that overlap come off correctly too.
        canvas.SetPixel(x, y,
                        canvas.Pixel(x, y) ^ testing::ImagePixel(m.image.data(), col, r));
      }
    }
  }
  return canvas;
}

// The track starts in ground-track mode 1, and one F6 makes it mode 2. The same run without F6
// must show black pixels, so the check can tell the two modes apart.
TEST(GraphicsTrack, GroundTrackModeTwoDrawsNoTrack) {
  struct Mode {
    const char* keys;
    bool tracks;
  } modes[] = {{"F2 F6 wait=5s", false}, {"F2 wait=5s", true}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.keys);
    GraphicsRun run("gtrack_mode2", kStart + m.keys, {LowOrbit("ISS")});
    ASSERT_EQ(run.exit_code, 3) << "the script ends inside the track";
    // The markers have to go before counting black: a marker pixel of colour 1 over the world
    // map's colour 1 gives 0 under exclusive-or and would pass for a ground track.
    const platform::Canvas map = WithoutMarkers(run.program);
    // Black crosses are the ground track; the world map is colour 1.
    EXPECT_EQ(CountColour(map, kMapX1, kMapY1, kMapX2, kMapY2, 0) > 0, m.tracks);
    EXPECT_NE(run.program.graphics.SatelliteMarkers[0].map_x, 0) << "the marker still moves";
  }
}

// PgUp must skip the free slots to reach slot 5, and a second PgUp, with no other satellite to go
// to, must stay there.
TEST(GraphicsTrack, PgUpWithOnlySlotFiveKeepsSlotFive) {
  // Home clears slots 1, 8, 7 and 6 on the way to slot 5, which Enter fills.
  GraphicsRun run("gtrack_slot5",
                  kToGraphicsTrack +
                      "Enter Enter Enter Home Home Home Home Enter snap=start "
                      "PgUp snap=up PgUp snap=again Esc Esc \"q\"",
                  {LowOrbit("FIVE")});
  ASSERT_EQ(run.exit_code, 0);
  // Rows are 9 pixels high and slots count from 1: slot 1 takes y 229 to 237 and slot 5 takes 265
  // to 273.
  auto highlighted = [&](const std::string& snap, int slot) {
    // The name bar of the slot: H-fg text when highlighted, D-fg otherwise.
    return CountColour(run.Picture(snap), 24, 220 + 9 * slot, 84, 228 + 9 * slot, kBlue) > 0;
  };
  EXPECT_FALSE(highlighted("start", 5)) << "slot 1 is selected at the start, though free";
  EXPECT_TRUE(highlighted("up", 5));
  EXPECT_TRUE(highlighted("again", 5));
  EXPECT_EQ(CountColour(run.Picture("again"), 24, 229, 84, 237, kRed), 0) << "slot 1 is free";
}

// The pop-up lists' rectangle.
constexpr int kPopX1 = 75, kPopY1 = 65, kPopX2 = 325, kPopY2 = 135;

// F9 turns AUTOMAP on, and F7 must then leave the list's rectangle untouched. After F9 turns it
// off, the same F7 must change that rectangle, which shows that the earlier equality was not for
// want of a working key. The first Esc closes only the list, hence the two that follow.
TEST(GraphicsTrack, F7WhileAutomaticDoesNothing) {
  GraphicsRun run("gtrack_f7_auto",
                  kStart +
                      "F9 snap=auto F7 snap=f7 F9 F7 snap=popup Esc snap=closed Esc Esc "
                      "\"q\"");
  ASSERT_EQ(run.exit_code, 0);
  const platform::Canvas before = run.Picture("auto");
  EXPECT_TRUE(SameRegion(run.Picture("f7"), before, kPopX1, kPopY1, kPopX2, kPopY2));
  EXPECT_FALSE(SameRegion(run.Picture("popup"), before, kPopX1, kPopY1, kPopX2, kPopY2))
      << "with AUTOMAP off F7 opens the map list";
  EXPECT_TRUE(SameRegion(run.Picture("closed"), before, kPopX1, kPopY1, kPopX2, kPopY2))
      << "ESC puts back what lay under the list";
}

// The last argument, 1, writes large maps 0 and 1, which Alt+F7 needs to leave the small map and
// come back. Each map picture is a single colour at the sampled point, so one pixel tells which is
// loaded.
TEST(GraphicsTrack, PopupEscKeepsTheWantedMapForTheNextRedraw) {
  // Down moves the list from the world (0) to EUROPE (1); ESC closes it without loading; the
  // next redraw of the screen (Alt+F7 twice: large map and back) loads EUROPE.
  GraphicsRun run("gtrack_popup_esc",
                  kStart +
                      "F7 Down snap=list Esc snap=closed Alt+F7 Alt+F7 snap=redrawn Esc Esc "
                      "\"q\"",
                  {LowOrbit("ISS")}, {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)}, {}, 1);
  ASSERT_EQ(run.exit_code, 0);
  testing::TrackPainter expected;
  expected.BarText(150, 95, 250, 107, 7, 200, 95, "EUROPE", 5,
                   platform::gfx::HorizontalJustify::kCentre, platform::gfx::VerticalJustify::kTop,
                   4);
  EXPECT_TRUE(SameRegion(run.Picture("list"), expected.canvas, 150, 95, 250, 107));
  // The pictures' colours: the world 1, EUROPE 2. Point (10, 200) lies on no observer.
  EXPECT_EQ(run.Picture("closed").Pixel(10, 200), 1);
  EXPECT_EQ(run.Picture("redrawn").Pixel(10, 200), 2);
}

// The default observer is the third, so a list opening at the current choice would show THIRD. It
// must show FIRST, from where one Down and Enter choose SECOND. Both the station's name on the
// screen and the observer used by the track must change.
TEST(GraphicsTrack, F8ListStartsAtTheFirstObserver) {
  GraphicsRun run("gtrack_f8", kStart + "F8 snap=list Down Enter snap=chosen Esc Esc \"q\"",
                  {LowOrbit("ISS")},
                  {Site("FIRST", 0, 10, 0, 0, 0), Site("SECOND", 20, 20, 0, 0, 1234),
                   Site("THIRD", 30, 30, 0, 0, 0)},
                  {}, -1, [](core::SystemDefaults& d) { d.default_observer = "THIRD"; });
  ASSERT_EQ(run.exit_code, 0);
  testing::TrackPainter list;
  list.BarText(50, 95, 350, 107, 7, 200, 95, "FIRST", 5, platform::gfx::HorizontalJustify::kCentre,
               platform::gfx::VerticalJustify::kTop, 4);
  EXPECT_TRUE(SameRegion(run.Picture("list"), list.canvas, 50, 95, 350, 107));
  testing::TrackPainter station;
  station.BarText(437, 185, 617, 195, 7, 527, 185, "SECOND", 4,
                  platform::gfx::HorizontalJustify::kCentre, platform::gfx::VerticalJustify::kTop,
                  4);
  EXPECT_TRUE(SameRegion(run.Picture("chosen"), station.canvas, 437, 185, 617, 194));
  EXPECT_EQ(run.program.track.CurrentObserver.description, "SECOND");
  EXPECT_EQ(run.program.track.CurrentObserver.height_m.ToDouble(), 1234.0)
      << "the stored height in metres";
}

// F6 cycles the modes 1, 2, 0, 1. Three presses come back to mode 1, where all points are printed,
// while two stop at mode 0, where they aren't. Esc has left the track by then, so the flag must
// outlive it.
TEST(GraphicsTrack, PrintAllPointsFollowsF6AndStaysForTheTextTrack) {
  GraphicsRun run("gtrack_printall", kStart + "F6 F6 F6 Esc", {LowOrbit("ISS")});
  ASSERT_EQ(run.exit_code, 3);
  EXPECT_TRUE(run.program.track.PrintAllPoints) << "mode 1 again after three F6";
  GraphicsRun twice("gtrack_printall2", kStart + "F6 F6 Esc", {LowOrbit("ISS")});
  EXPECT_FALSE(twice.program.track.PrintAllPoints);
}

// An eccentricity of 1 or more isn't a closed orbit, so 1.2 makes the first satellite impossible
// to compute. The refusal must name it, and Enter then lets the track go on with the other.
// Markers are indexed from 0, so slot 1 is entry 0.
TEST(GraphicsTrack, ASatelliteTheModelCannotComputeIsLeftOut) {
  core::ObjectRecord broken = LowOrbit("BROKEN");
  broken.eccentricity = 1.2;
  GraphicsRun run("gtrack_broken",
                  kToGraphicsTrack + "Enter Enter Enter PgDn Enter snap=sorry Enter wait=3s",
                  {broken, LowOrbit("ISS")});
  ASSERT_EQ(run.exit_code, 3) << "the others still track";
  EXPECT_TRUE(testing::Shows(SnapLines(run.dir.Path(), "sorry"), "SORRY...CANNOT TRACK BROKEN!"));
  EXPECT_EQ(run.program.graphics.SatelliteMarkers[0].map_x, 0) << "no marker for BROKEN";
  EXPECT_NE(run.program.graphics.SatelliteMarkers[1].map_x, 0) << "ISS is on the map";
}

// Two sets of two views, each in its own colour, so a single pixel identifies both set and view.
// While a globe is shown Alt+F7 changes the set and keeps the view number: view 1 in colour 6
// becomes view 1 in colour 14.
TEST(GraphicsTrack, CtrlF7ShowsTheGlobeAndItsViewsAndSets) {
  const std::vector<testing::GlobeFixture> globes = {{false, 0, "ATLANTIC", 30, 5},
                                                     {false, 1, "AMERICAS", 90, 6},
                                                     {true, 0, "FAR ATLANTIC", 30, 13},
                                                     {true, 1, "FAR AMERICAS", 90, 14}};
  GraphicsRun run("gtrack_globe",
                  kStart +
                      "Ctrl+F7 snap=globe Ctrl+Right snap=next Alt+F7 snap=far Ctrl+Left "
                      "snap=back Ctrl+F7 snap=map Esc Esc \"q\"",
                  {LowOrbit("ISS")}, {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)}, {}, -1, {},
                  globes);
  ASSERT_EQ(run.exit_code, 0);
  // A point of the globe image away from the station and the observers; the map's at (10, 200).
  EXPECT_EQ(run.Picture("globe").Pixel(40, 40), 5) << "CGLOBE view 0";
  EXPECT_EQ(run.Picture("next").Pixel(40, 40), 6) << "Ctrl+Right: view 1";
  EXPECT_EQ(run.Picture("far").Pixel(40, 40), 14) << "Alt+F7: the FGLOBE set, view 1";
  EXPECT_EQ(run.Picture("back").Pixel(40, 40), 13) << "Ctrl+Left: FGLOBE view 0";
  EXPECT_EQ(run.Picture("map").Pixel(10, 200), 1) << "Ctrl+F7 again: the world map";
}

// F9 is pressed between two F3s: its label must appear while the track stands still, and the
// second F3 must take PAUSING away again.
TEST(GraphicsTrack, F3PausesWhileTheOtherKeysStillWork) {
  GraphicsRun run("gtrack_pause",
                  kStart + "F3 snap=paused F9 snap=auto F3 snap=resumed Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  // The small map layout's labels: PAUSING at (515, 240), AUTOMAP at (570, 250).
  EXPECT_GT(CountColour(run.Picture("paused"), 515, 240, 560, 248, kRed), 0) << "PAUSING";
  EXPECT_GT(CountColour(run.Picture("auto"), 570, 250, 620, 258, kRed), 0) << "F9 while paused";
  // The label's text rows (the bar's last row, 248, holds the tips of the ground-track label's
  // parentheses again).
  EXPECT_EQ(CountColour(run.Picture("resumed"), 515, 240, 560, 247, kRed), 0);
}

// Both runs draw for the same two seconds, and only the second then presses F5. The limits follow
// from a cross being 5 pixels: one cross at most after clearing, more than four crosses without
// it.
TEST(GraphicsTrack, F5ClearsTheGroundTracks) {
  struct Run {
    const char* keys;
    bool cleared;
  } runs[] = {{"F2 wait=2s", false}, {"F2 wait=2s F5", true}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.keys);
    GraphicsRun run("gtrack_f5", kStart + r.keys, {LowOrbit("ISS")});
    ASSERT_EQ(run.exit_code, 3);
    // After F5 only the step that followed it has drawn its cross (5 pixels).
    const int black = CountColour(WithoutMarkers(run.program), kMapX1, kMapY1, kMapX2, kMapY2, 0);
    if (r.cleared) {
      EXPECT_LE(black, 5);
    } else {
      EXPECT_GT(black, 20) << "a track of 200 steps";
    }
  }
}

// Returning to real time takes the date from the program clock. Had F10 not set that clock, the
// last F2 would bring 2026 back, so seeing 2027 after it proves the change went beyond the track's
// own time.
TEST(GraphicsTrack, F10SetsTheProgramClockFromTheTrackTime) {
  // Eight Lefts reach the year field; Up makes it 2027; F10 sets the clock; back in real time
  // the clock gives 2027.
  std::string keys = kStart + "F2";
  for (int i = 0; i < 8; ++i) keys += " Left";
  GraphicsRun run("gtrack_f10", keys + " Up F10 F2 wait=2s snap=real Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  testing::TrackPainter expected;
  expected.TimeField("2027", 140, 40, false);
  EXPECT_TRUE(SameRegion(run.Picture("real"), expected.canvas, 144, kBarY1, 184, kBarY2));
}

// The time of the last point line printed, "HH:MM:SS".
std::string LastPrintedTime(const std::string& printed) {
  // A point line has exactly 20 spaces and then its time, which keeps headings and other lines
  // out. If no line matches, the result is empty, and the callers' search then finds no point and
  // fails their ASSERT.
  const std::regex point(R"(^ {20}(\d\d:\d\d:\d\d))");
  std::string last;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, point)) last = m[1];
  }
  return last;
}

std::string Hms(const reference::Time& t) {
  const long long hundredths = std::llround((t.day - std::trunc(t.day)) * 8640000.0) % 8640000;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hundredths / 360000,
                hundredths / 6000 % 60, hundredths / 100 % 60);
  return buffer;
}

// The last printed time tells at which point a run stopped, and an independent orbit model gives
// the position for that time. The map in force must be the region holding that position, or the
// world map outside both regions.
TEST(GraphicsTrack, AutomapShowsTheRegionUnderTheSelectedSatellite) {
  // The increment becomes 61 s (Left Left Up: the minutes field) after three 1-second steps;
  // printing and AUTOMAP go on; each run ends at another point of the orbits.
  const core::ObjectRecord iss = LowOrbit("ISS");
  reference::Elements e;
  e.epoch_year = iss.epoch_year, e.epoch_day = iss.epoch_day.ToDouble(),
  e.decay_rate = iss.decay_rate.ToDouble();
  e.inclination_deg = iss.inclination_deg.ToDouble(),
  e.raan_deg = iss.right_ascension_deg.ToDouble();
  e.eccentricity = iss.eccentricity.ToDouble(),
  e.arg_perigee_deg = iss.argument_of_perigee_deg.ToDouble();
  e.mean_anomaly_deg = iss.mean_anomaly_deg.ToDouble(),
  e.mean_motion = iss.mean_motion_rev_per_day.ToDouble();
  e.revolution_number = iss.revolution_number.ToDouble();
  const reference::Site site{0.1, 51.5, 0, -90, 20};
  // Steps of one second plus one minute, like the track's increment. The 400 points span under
  // seven hours, so a clock time without its date matches at most one of them.
  const auto expected =
      reference::Predict(e, site, reference::FromCalendar(2026, 12, 22, 12, 0, 3, 0),
                         reference::kDaysPerSecond + 1.0 / 1440.0, 400, true);
  std::set<std::string> seen;
  for (int tenths = 1; tenths <= 24; ++tenths) {
    SCOPED_TRACE(tenths);
    GraphicsRun run("gtrack_automap",
                    kStart + "F2 Left Left Up F4 F9 wait=" + std::to_string(100 * tenths) + "ms",
                    {iss}, {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)}, {"--printer=out.prn"});
    ASSERT_EQ(run.exit_code, 3);
    const std::string when = LastPrintedTime(ReadFile(run.dir.Path() / "out.prn"));
    std::size_t i = 0;
    while (i < expected.size() && Hms(expected[i].time) != when) ++i;
    ASSERT_LT(i, expected.size()) << when;
    const double lat = expected[i].lat_deg;
    // Longitudes are west positive and are brought from 0..360 to -180..180 here: 330 W becomes
    // -30, meaning 30 E.
    const double lon =
        expected[i].lon_w_deg > 180 ? expected[i].lon_w_deg - 360 : expected[i].lon_w_deg;
    // The regions of TwoRegions(): EUROPE 30 W..45 E, 34..72 N; N AMERICA 130..55 W, 15..62 N.
    std::string region = "WORLD";
    // With west positive, 30 W to 45 E reads as below 30 and above -45. The two regions share no
    // longitude, so the order of the two tests doesn't matter.
    if (lon < 30 && lon > -45 && lat < 72 && lat > 34) region = "EUROPE";
    if (lon < 130 && lon > 55 && lat < 62 && lat > 15) region = "N AMERICA";
    EXPECT_EQ(run.program.graphics.CurrentView.map_name, region) << lat << " N " << lon << " W";
    seen.insert(region);
  }
  // Guards the test itself: if the waits were changed so that the runs all ended over one region,
  // the comparisons above would prove little.
  EXPECT_EQ(seen.size(), 3u) << "the runs end over every region";
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// Unlike the map test, the final position isn't enough here: the view depends on the views before
// it, so the rule has to be replayed from the start of AUTOMAP up to the last printed point.
TEST(GraphicsTrack, AutomapOnTheGlobeKeepsAViewUntilThePointIsMoreThan90DegreesAway) {
  // Ctrl+F7: the globe (view 0); the increment becomes 61 s; printing and AUTOMAP go on. The
  // views chosen are followed here step by step with the rule from the same computed points.
  const std::vector<testing::GlobeFixture> globes = {{false, 0, "ZERO", 45, 5},
                                                     {false, 1, "EUROPE", 0, 6},
                                                     {false, 2, "AMERICA", 100, 7},
                                                     {false, 3, "ASIA", 240, 8}};
  const float centres[4] = {45, 0, 100, 240};
  const char* names[4] = {"ZERO", "EUROPE", "AMERICA", "ASIA"};
  const core::ObjectRecord iss = LowOrbit("ISS");
  reference::Elements e;
  e.epoch_year = iss.epoch_year, e.epoch_day = iss.epoch_day.ToDouble(),
  e.decay_rate = iss.decay_rate.ToDouble();
  e.inclination_deg = iss.inclination_deg.ToDouble(),
  e.raan_deg = iss.right_ascension_deg.ToDouble();
  e.eccentricity = iss.eccentricity.ToDouble(),
  e.arg_perigee_deg = iss.argument_of_perigee_deg.ToDouble();
  e.mean_anomaly_deg = iss.mean_anomaly_deg.ToDouble(),
  e.mean_motion = iss.mean_motion_rev_per_day.ToDouble();
  e.revolution_number = iss.revolution_number.ToDouble();
  // Point 0 is the step whose poll gives F4; AUTOMAP acts from point 2 on.
  const auto points = reference::Predict(e, {0.1, 51.5, 0, -90, 20},
                                         reference::FromCalendar(2026, 12, 22, 12, 0, 4, 0),
                                         reference::kDaysPerSecond + 1.0 / 1440.0, 400, true);
  // Longitudes lie on a circle, so a difference over 180 is measured the other way round: 10 and
  // 240 are 230 apart one way and 130 the other, and 130 counts.
  auto distance = [](double a, double b) {
    double d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
  };
  std::set<std::string> seen;
  for (int tenths = 2; tenths <= 12; tenths += 2) {
    SCOPED_TRACE(tenths);
    GraphicsRun run(
        "gtrack_autoglobe",
        kStart + "F2 Ctrl+F7 Left Left Up F4 F9 wait=" + std::to_string(100 * tenths) + "ms", {iss},
        {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)}, {"--printer=out.prn"}, -1, {}, globes);
    ASSERT_EQ(run.exit_code, 3);
    const std::string when = LastPrintedTime(ReadFile(run.dir.Path() / "out.prn"));
    std::size_t last = 0;
    while (last < points.size() && Hms(points[last].time) != when) ++last;
    ASSERT_LT(last, points.size()) << when;
    int shown = 0;
    for (std::size_t i = 2; i <= last; ++i) {
      const double lon =
          points[i].lon_w_deg > 180 ? points[i].lon_w_deg - 360 : points[i].lon_w_deg;
      // The highest-numbered view within 90 degrees wins, since later hits overwrite earlier ones.
      // At 50 W both EUROPE (0) and AMERICA (100) are 50 away, and AMERICA is wanted. View 0 never
      // competes; it is only what remains if no other is near.
      int wanted = 0;
      for (int n = 1; n <= 3; ++n) {
        if (distance(lon, centres[n]) <= 90) wanted = n;
      }
      // A view other than 0 is kept while the point is within 90 degrees, even if another is
      // wanted: at 50 W, EUROPE stays if already shown. View 0 gives way as soon as another view
      // is near.
      const bool near = distance(lon, centres[shown]) <= 90;
      if (!((near && shown != 0) || shown == wanted)) shown = wanted;
    }
    EXPECT_EQ(run.program.graphics.CurrentView.globe_name, names[shown]);
    seen.insert(names[shown]);
  }
  // At least one change of view must lie between the runs' ends, or a program that never switched
  // could pass.
  EXPECT_GE(seen.size(), 2u) << "the runs end on different views";
}

}  // namespace
}  // namespace orb
