// The graphics track in the whole program against damaged and missing map files and over changes
// of layout: what it shows instead of stray pixels, blank pictures and mixed layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/record_codec.h"
#include "graphics/track_maps.h"
#include "graphics/track_painter.h"
#include "platform/gfx/image.h"
#include "support/golden_picture.h"
#include "support/program_run.h"
#include "support/records.h"
#include "views/view_parameters.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
using testing::ByteString;
using testing::CountColour;
using testing::LowOrbit;
using testing::SameRegion;
using testing::ScratchDir;
using testing::Site;

const std::string kToGraphicsTrack = "\"t\" Enter ";
const std::string kStart = kToGraphicsTrack + "Enter Enter Enter Enter ";

// The default colours.
constexpr int kPanel = 7;   // N-bg
constexpr int kBorder = 15; // N-fg
constexpr int kRed = 4;     // D-fg
constexpr int kBlue = 1;    // H-fg, T-bg

const std::vector<testing::GlobeFixture> kGlobes = {{false, 0, "ATLANTIC", 30, 5},
                                                   {false, 1, "AMERICAS", 90, 6}};

// A graphics track over the test maps (large maps 0 and 1, two CGLOBE views), with the map
// directory changed by prepare before the run.
struct FaultRun {
  FaultRun(const std::string& name, const std::string& keys,
           const std::function<void()>& prepare = {},
           std::vector<core::ObjectRecord> objects = {LowOrbit("ISS")})
      : dir(name) {
    testing::WriteTrackMaps(testing::TwoRegions(), 1, kGlobes);
    testing::WriteCatalogues(objects, {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)});
    testing::WriteSettings(core::FactorySystemDefaults());
    if (prepare) prepare();
    exit_code = testing::RunHeadless(program, keys);
  }
  platform::Canvas Picture(const std::string& snap) const {
    platform::Canvas canvas;
    EXPECT_TRUE(testing::ReadSnapPicture(dir.Path(), snap, canvas)) << snap << ".png";
    return canvas;
  }
  std::string Text(const std::string& snap) const {
    std::string all;
    for (const std::string& line : testing::SnapLines(dir.Path(), snap)) all += line + "\n";
    return all;
  }
  ScratchDir dir;
  app::Program program;
  int exit_code = -1;
};

// A rectangle all of one colour.
::testing::AssertionResult AllOf(const platform::Canvas& canvas, int x1, int y1, int x2, int y2,
                                 int colour) {
  const int count = CountColour(canvas, x1, y1, x2, y2, colour);
  const int all = (x2 - x1 + 1) * (y2 - y1 + 1);
  if (count == all) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << all - count << " pixels of (" << x1 << "," << y1
                                       << ")-(" << x2 << "," << y2 << ") are not colour "
                                       << colour;
}

// The ground-track label's parentheses reach above and below its bar. F6 blanks it (mode 2)
// and cycles back to "G.T. (C) " (modes 0, 1): the blanked label leaves its panel as it was, and
// the label comes back exactly as it was first drawn, in all three layouts. Its bottom tips
// never land on the time bar's border.
TEST(GraphicsTrackFaults, TheGroundTrackLabelLeavesNoInkBehind) {
  struct Layout {
    const char* name;
    const char* keys;
    bool small_map;
  } layouts[] = {{"small_map", "", true}, {"large_map", "Alt+F7 ", false},
                 {"globe", "Ctrl+F7 ", false}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    FaultRun run(std::string("gfaults_label_") + l.name,
                 kStart + l.keys + "wait=1500ms snap=start F6 snap=blank F6 snap=ir F6 snap=again");
    ASSERT_EQ(run.exit_code, 3);
    const platform::Canvas start = run.Picture("start");
    const platform::Canvas blank = run.Picture("blank");
    const platform::Canvas again = run.Picture("again");
    if (l.small_map) {
      // The label at (515, 250) in the status panel (inside 512..628 x 217..263); PRINTING and
      // AUTOMAP lie right of x 565.
      EXPECT_TRUE(AllOf(blank, 512, 249, 565, 263, kPanel));
      EXPECT_TRUE(SameRegion(again, start, 512, 239, 565, 263));
      EXPECT_GT(CountColour(start, 515, 248, 565, 249, kRed), 0) << "the tips above the bar";
    } else {
      // The label at (179, 335) in the time bar (inside 6..502 x 312..343, its border 344..346),
      // between the year and hour fields above it.
      EXPECT_TRUE(AllOf(blank, 179, 335, 240, 343, kPanel));
      EXPECT_TRUE(AllOf(blank, 186, 333, 212, 334, kPanel));
      EXPECT_TRUE(AllOf(blank, 179, 344, 240, 346, kBorder));
      EXPECT_TRUE(AllOf(start, 179, 344, 240, 346, kBorder)) << "no tips on the border";
      EXPECT_TRUE(SameRegion(again, start, 179, 322, 240, 346));
    }
    EXPECT_GT(CountColour(run.Picture("ir"), l.small_map ? 515 : 179, l.small_map ? 250 : 335,
                          l.small_map ? 565 : 240, l.small_map ? 258 : 343, kRed),
              0)
        << "G.T. (IR)";
  }
}

// A satellite left out for elements the model cannot compute has no digit and no name in the
// objects panel or the legend: its slot is as free as one never assigned (slot 1 stays selected,
// its empty name bar highlighted).
TEST(GraphicsTrackFaults, ALeftOutSatelliteIsNotListed) {
  core::ObjectRecord broken = LowOrbit("BROKEN");
  broken.eccentricity = 1.2;
  FaultRun run("gfaults_left_out",
               kToGraphicsTrack +
                   "Enter Enter Enter PgDn Enter Enter wait=1s snap=small Alt+F7 wait=1s "
                   "snap=large",
               {}, {broken, LowOrbit("ISS")});
  ASSERT_EQ(run.exit_code, 3);
  const platform::Canvas small = run.Picture("small");
  // Slot 1's row (y 229): its digit at x 14, its name bar 24..84.
  EXPECT_EQ(CountColour(small, 14, 229, 84, 237, kRed), 0) << "no digit 1";
  EXPECT_EQ(CountColour(small, 14, 229, 84, 237, kBlue), 0) << "no name in the highlight";
  EXPECT_GT(CountColour(small, 14, 238, 84, 246, kRed), 0) << "slot 2: 2 ISS";
  const platform::Canvas large = run.Picture("large");
  // The legend's slot 1: digit at (473, 309), bar 482..542.
  EXPECT_EQ(CountColour(large, 473, 309, 542, 317, kRed), 0);
  EXPECT_EQ(CountColour(large, 473, 309, 542, 317, kBlue), 0);
  EXPECT_GT(CountColour(large, 473, 318, 542, 326, kRed), 0) << "slot 2";
}

// The image buffers hold large map 0's upper half, (4, 4)-(604, 154): 601 x 151 pixels.
std::size_t BufferBytes() { return gfx::ImageBytes(601, 151); }

// A small map image of exactly (buffer size div 128) blocks holds the whole 417 x 207 picture:
// the set-up and the track show it. One byte short of its picture, it is refused.
TEST(GraphicsTrackFaults, AnImageOfTheBlocksReadIsShown) {
  const std::size_t blocks_bytes = BufferBytes() / 128 * 128;
  ASSERT_GE(blocks_bytes, gfx::ImageBytes(417, 207));
  ASSERT_LT(blocks_bytes, BufferBytes());
  struct Case {
    const char* name;
    std::size_t file_bytes;
    bool shown;
  } cases[] = {{"blocks", blocks_bytes, true},
               {"short", gfx::ImageBytes(417, 207) - 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultRun run(std::string("gfaults_blocks_") + c.name,
                 kToGraphicsTrack + "Enter Down Enter snap=chosen Enter Enter wait=1s snap=track",
                 [&] {
                   ByteString image = testing::ReadBytes("MAP1.IMG");
                   image.resize(c.file_bytes);
                   testing::WriteBytes("MAP1.IMG", image);
                 });
    ASSERT_EQ(run.exit_code, 3);
    // The message stands after the map's name, partly written over by the globe choice.
    EXPECT_EQ(run.Text("chosen").find("CANT READ") == std::string::npos, c.shown);
    // EUROPE is colour 2, the world colour 1; (10, 200) lies on no observer.
    EXPECT_EQ(run.Picture("track").Pixel(10, 200), c.shown ? 2 : 1);
  }
}

// Damaged view records are refused at start-up with the read-past-end error, naming the file;
// ESC ends the loading. A large map 0 of 32767 x 32767 pixels reserves nothing beyond the
// largest picture the screen holds.
TEST(GraphicsTrackFaults, DamagedViewRecordsAreRefused) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void()> damage;
  } cases[] = {
      {"globe_scale_zero", "cglobe1.prm",
       [] {
         ByteString record = testing::ReadBytes("cglobe1.prm");
         std::fill(record.begin() + 46, record.begin() + 52, 0);  // the scale
         testing::WriteBytes("cglobe1.prm", record);
       }},
      {"huge_map_zero", "MAP0.BMP",
       [] {
         ByteString record = testing::ReadBytes("MAP0.BMP");
         record[20] = record[22] = 0xFF;  // width and height 32767
         record[21] = record[23] = 0x7F;
         testing::WriteBytes("MAP0.BMP", record);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultRun run(std::string("gfaults_damaged_") + c.name, "snap=dialog Esc \"q\"", c.damage);
    ASSERT_EQ(run.exit_code, 0);
    const std::string dialog = run.Text("dialog");
    EXPECT_NE(dialog.find("of ERROR DISK READ ERROR (READ PAST END OF FILE)"), std::string::npos)
        << dialog;
    EXPECT_NE(dialog.find(std::string("in the file ") + c.file), std::string::npos) << dialog;
    const graphics::GraphicsState& g = run.program.graphics;
    EXPECT_TRUE(g.GlobeTableC[1].name.empty()) << "not loaded";
    EXPECT_LE(g.ImageBuffers.ImageBufferSize, gfx::ImageBytes(640, 350));
  }
}

// What the small-map layout writes on its time bar's bottom row when a picture cannot be shown.
platform::Canvas Reason(const std::string& text) {
  testing::TrackPainter painter;
  painter.BarText(9, 335, 368, 343, kPanel, 9, 335, text, 4, gfx::HorizontalJustify::kLeft,
                  gfx::VerticalJustify::kTop, kRed);
  return painter.canvas;
}

// A picture that cannot be shown: without MAP0.BMP no image fits the buffers, and a large map or
// globe view that cannot be read switches its display off. The layout drawn is always the one
// whose values the track writes (the small map's, with its status panel and polar chart), and
// the reason stands on the time bar.
TEST(GraphicsTrackFaults, APictureThatCannotBeShownSaysWhyInTheLayoutInForce) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* keys;
    const char* reason;
  } cases[] = {
      {"no_map_zero", [] { fs::remove("MAP0.BMP"); }, "",
       "CANT READ MAP IMAGE MAP0.IMG: NO MAP0.BMP"},
      {"large_half_missing", [] { fs::remove("MAP0.MGB"); }, "Alt+F7 ",
       "CANT READ MAP IMAGE MAP0.MGB: NOT FOUND"},
      {"globe_cut_short",
       [] {
         ByteString image = testing::ReadBytes("CGLOBE0.IMG");
         image.resize(100);
         testing::WriteBytes("CGLOBE0.IMG", image);
       },
       "Ctrl+F7 ", "CANT READ GLOBE IMAGE CGLOBE0.IMG: INCOMPLETE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultRun run(std::string("gfaults_reason_") + c.name,
                 kStart + c.keys + "wait=3s snap=track", c.damage);
    ASSERT_EQ(run.exit_code, 3);
    const platform::Canvas track = run.Picture("track");
    EXPECT_TRUE(SameRegion(track, Reason(c.reason), 9, 335, 368, 343));
    // The small-map layout: the status panel's title strip and the polar chart's red where the
    // large map and globe layouts have their title banner.
    EXPECT_TRUE(AllOf(track, 513, 217, 520, 225, kBlue)) << "S T A T U S strip";
    EXPECT_EQ(track.Pixel(612, 20), kRed) << "the chart, no banner";
    EXPECT_EQ(run.program.graphics.SatelliteMarkers[0].map_x == 0, c.name == std::string("no_map_zero"))
        << "markers only on a picture";
  }
}

// Ctrl+F7 while paused: PAUSING goes on the new layout at once, and F3 takes it off where it
// was drawn, leaving nothing of it in the place the other layout has it.
TEST(GraphicsTrackFaults, PausingFollowsEveryChangeOfLayout) {
  FaultRun run("gfaults_pause",
               kStart +
                   "Ctrl+F7 wait=1500ms snap=globe Ctrl+F7 wait=1500ms snap=small F3 Ctrl+F7 "
                   "snap=paused_globe F3 snap=resumed_globe F3 Ctrl+F7 snap=paused_small F3 "
                   "snap=resumed_small");
  ASSERT_EQ(run.exit_code, 3);
  // PAUSING: (329, 335) in the globe layout, (515, 240) in the small map's.
  EXPECT_GT(CountColour(run.Picture("paused_globe"), 329, 335, 369, 342, kRed), 0);
  EXPECT_GT(CountColour(run.Picture("paused_small"), 515, 240, 555, 247, kRed), 0);
  const platform::Canvas globe = run.Picture("globe");
  const platform::Canvas resumed_globe = run.Picture("resumed_globe");
  EXPECT_TRUE(SameRegion(resumed_globe, globe, 329, 335, 369, 343));
  EXPECT_TRUE(SameRegion(resumed_globe, globe, 505, 235, 560, 250)) << "no bar on the globe";
  EXPECT_TRUE(SameRegion(run.Picture("resumed_small"), run.Picture("small"), 512, 217, 628, 263))
      << "the status panel as before the pause";
}

// A truncated parameter file: the read-past-end dialog names it.
TEST(GraphicsTrackFaults, ATruncatedParameterFileIsNamed) {
  FaultRun run("gfaults_truncated", "snap=dialog Esc \"q\"", [] {
    ByteString record = testing::ReadBytes("MAP1.PRM");
    record.resize(61);
    testing::WriteBytes("MAP1.PRM", record);
  });
  ASSERT_EQ(run.exit_code, 0);
  const std::string dialog = run.Text("dialog");
  EXPECT_NE(dialog.find("DISK READ ERROR (READ PAST END OF FILE)"), std::string::npos) << dialog;
  EXPECT_NE(dialog.find("in the file MAP1.PRM"), std::string::npos) << dialog;
}

// The polar chart's labels as the track shows them: digits three pixels wide and five high, a
// column apart, where the chart places them; "270" a column clear of the chart's border (x
// 424..426), its last column over the horizon ring at x 438.
TEST(GraphicsTrackFaults, TheChartLabelsAreLegible) {
  FaultRun run("gfaults_chart", kStart + "wait=1s snap=track");
  ASSERT_EQ(run.exit_code, 3);
  const platform::Canvas track = run.Picture("track");
  EXPECT_EQ(test::PixelArt(track, 427, 80, 12, 5),
            "4FFF4FFF4FFF\n"
            "444F444F4F4F\n"
            "4FFF444F4F4F\n"
            "4F4444F44F4F\n"
            "4FFF44F44FFF\n");
  EXPECT_EQ(test::PixelArt(track, 490, 80, 8, 5),  // "60", right/bottom at (497, 84)
            "4FFF4FFF\n"
            "4F444F4F\n"
            "4FFF4F4F\n"
            "4F4F4F4F\n"
            "4FFF4FFF\n");
  EXPECT_EQ(test::PixelArt(track, 522, 155, 12, 5),  // "180", left/top at (523, 155)
            "44F44FFF4FFF\n"
            "4FF44F4F4F4F\n"
            "44F44FFF4F4F\n"
            "44F44F4F4F4F\n"
            "4FFF4FFF4FFF\n");
}

}  // namespace
}  // namespace orb
