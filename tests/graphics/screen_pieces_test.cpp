/*
 * Draws the fixed pieces of the graphics screen on an in-memory canvas and checks the result pixel
 * by pixel, by golden pictures, small pixel art, colour counts and reference drawings. The fixture
 * hands each draw function a context with the graphics, the colours, the defaults and a pointer to
 * a list of placed texts. The functions append to that list what they wrote, where and with which
 * settings, so layout tests can reason about texts without reading them back from pixels. Canvas
 * and list both live through a whole test, so a test that draws repeatedly clears whichever one it
 * is about to examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/screen_pieces.h"
#include "orbit/constants.h"
#include "platform/gfx/bitmap_faces.h"
#include "platform/gfx/image.h"
#include "support/golden_picture.h"
#include "support/image_pixel.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

// Takes degrees and stores radians. Longitude counts positive to the west: -151.2093 is shown as
// 151.21 E by the position text.
orbit::WorkingObserver Observer(const std::string& name, double latitude_deg, double longitude_deg,
                                double minimum_elevation_deg) {
  orbit::WorkingObserver observer;
  observer.description = name;
  observer.latitude_rad = latitude_deg * orbit::RadiansPerDegree;
  observer.longitude_rad = longitude_deg * orbit::RadiansPerDegree;
  observer.minimum_elevation_rad = minimum_elevation_deg * orbit::RadiansPerDegree;
  return observer;
}

// Slots by name; an empty name is a free slot.
TrackedSlots Slots(const std::vector<std::string>& names) {
  // Value-initialised, so slots beyond the given names stay free; names beyond the number of slots
  // are dropped.
  TrackedSlots slots{};
  for (std::size_t i = 0; i < names.size() && i < slots.size(); ++i) slots[i].name = names[i];
  return slots;
}

// The first name fills the ten characters a record holds, so the layouts also meet a full-length
// name here.
const TrackedSlots kEightSatellites =
    Slots({"ISS (ZARYA", "NOAA 19", "OSCAR 10", "HUBBLE", "AO-7", "MIR", "FO-29", "SO-50"});
// Slots 2, 4 and 7 are free, which leaves gaps in both columns of the legend and between rows of
// the panel.
const TrackedSlots kSomeFree = Slots({"ISS", "", "OSCAR 10", "", "AO-7", "MIR", "", "SO-50"});

int CountIn(const platform::Canvas& canvas, int colour) {
  int count = 0;
  for (int y = 0; y < platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < platform::Canvas::kWidth; ++x) count += canvas.Pixel(x, y) == colour;
  }
  return count;
}

// A text's pixel box (inclusive) from its settings, the way justification places it.
struct TextBox {
  // Both corners belong to the box, so two boxes that share a single column and row overlap, while
  // one ending at x 9 and one starting at x 10 do not.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Overlaps(const TextBox& o) const {
    return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2;
  }
  // A panel's width and height are distances between its corner pixels, so p.x + p.width is itself
  // still inside: {427, 7, 202, 157} admits x up to 629 and y up to 164.
  bool Inside(const PanelRect& p) const {
    return x1 >= p.x && x2 <= p.x + p.width && y1 >= p.y && y2 <= p.y + p.height;
  }
};

// First pixel of an extent placed at a point: for point 100 and extent 7 it is 100 when low, 97
// when centred (7 / 2 is 3) and 93 when high.
int Start(int at, int extent, int justify_low_centre_high) {
  switch (justify_low_centre_high) {
    case 0: return at;
    case 1: return at - extent / 2;
    default: return at - extent;
  }
}

// Sets the text style first because the graphics measure in the current style, and leaves that
// style behind. A recorded width above zero means the piece gave the text's size itself, and it is
// used in place of a measurement.
TextBox BoxOf(gfx::Graphics& g, const PlacedText& t) {
  g.SetTextStyle(t.settings.font, t.settings.direction, t.settings.size);
  const int along = t.width > 0 ? t.width : g.TextWidth(t.text);
  const int across = t.width > 0 ? t.height : g.TextHeight(t.text);
  const bool horizontal = t.settings.direction == gfx::Direction::kHorizontal;
  // A vertical text runs along the y axis, so its length becomes the box's height and its letter
  // height the box's width.
  const int width = horizontal ? along : across;
  const int height = horizontal ? across : along;
  const int h = static_cast<int>(t.settings.horizontal);  // left, centre, right
  // The vertical settings count from the bottom up, the reverse of what Start expects, so the
  // value is mirrored to make top 0.
  const int v = 2 - static_cast<int>(t.settings.vertical);  // top, centre, bottom
  const int x1 = Start(t.x, width, h);
  const int y1 = Start(t.y, height, v);
  return {x1, y1, x1 + width - 1, y1 + height - 1};
}

std::string Describe(const PlacedText& t, const TextBox& b) {
  return "\"" + t.text + "\" at (" + std::to_string(t.x) + ", " + std::to_string(t.y) +
         ") box (" + std::to_string(b.x1) + ", " + std::to_string(b.y1) + ")-(" +
         std::to_string(b.x2) + ", " + std::to_string(b.y2) + ")";
}

class ScreenPiecesTest : public ::testing::Test {
 protected:
  // Metric units and UTC are the base setting of the tests; those that need the other one change
  // defaults before calling Context.
  ScreenPiecesTest() {
    InitGraphics(platform);
    defaults.metric = 1;
    defaults.utc = 1;
  }
  // Made anew for each drawing, so that changes a test has just made to colors or defaults take
  // part in it.
  PieceContext Context() { return {platform.graphics, colors, defaults, &placed}; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const PlacedText& t : placed) texts.push_back(t.text);
    return texts;
  }
  // Pixels of the colour in the rectangle (inclusive).
  int CountColour(int colour, int x1, int y1, int x2, int y2) const {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += platform.canvas.Pixel(x, y) == colour;
    }
    return count;
  }

  platform::Platform platform;
  ui::ColorSet colors;
  core::SystemDefaults defaults;
  // Filled in drawing order and not emptied by the draw functions; tests index into it, so the
  // order of their draw calls matters.
  std::vector<PlacedText> placed;
};

// Each piece alone on a black screen, against its golden picture (the box and a margin for the
// thick border).
TEST_F(ScreenPiecesTest, EachPieceMatchesItsGoldenPicture) {
  const orbit::WorkingObserver greenwich = Observer("GREENWICH", 51.4779, 0.0015, 10.0);
  struct Case {
    const char* name;
    std::function<void(const PieceContext&)> draw;
    PanelRect area;
  };
  // The area is the origin and size of the rectangle cut out for the golden picture, here counted
  // in pixels: 640 by 350 is the whole screen.
  const std::vector<Case> cases = {
      {"screen_frame", [](const PieceContext& c) { DrawScreenFrame(c); }, {0, 0, 640, 350}},
      {"title_box", [](const PieceContext& c) { DrawTitleBox(c); }, {508, 268, 125, 80}},
      {"title_banner", [](const PieceContext& c) { DrawTitleBanner(c); }, {606, 3, 32, 303}},
      {"time_bar", [](const PieceContext& c) { DrawTimeBar(c); }, {2, 308, 505, 40}},
      {"status_panel", [](const PieceContext& c) { DrawStatusPanel(c); }, {508, 213, 125, 55}},
      {"objects_panel", [](const PieceContext& c) { DrawObjectsPanel(c, kSomeFree); },
       {2, 213, 505, 95}},
      {"objects_legend", [](const PieceContext& c) { DrawObjectsLegend(c, kSomeFree); },
       {468, 305, 172, 45}},
      {"polar_chart", [](const PieceContext& c) { DrawPolarChart(c); }, {423, 2, 211, 167}},
      {"min_elevation_ring", [](const PieceContext& c) { DrawMinElevationRing(c, 10.0); },
       {423, 2, 211, 167}},
      {"station_panel", [&](const PieceContext& c) { DrawStationPanel(c, greenwich); },
       {423, 2, 211, 211}},
  };
  for (const Case& piece : cases) {
    SCOPED_TRACE(piece.name);
    // Needed between cases because the areas share pixels: the chart, the ring and the station
    // panel all start at (423, 2), and what one left would show in the next one's picture.
    platform.graphics.ClearDevice();
    piece.draw(Context());
    EXPECT_TRUE(test::MatchesGolden(platform.canvas, std::string("piece_") + piece.name,
                                    piece.area.x, piece.area.y, piece.area.width,
                                    piece.area.height));
  }
}

TEST_F(ScreenPiecesTest, PanelBoxFillsThenBordersTheBoxBothCornersIncluded) {
  // Width 4 and height 3 are distances, so the border runs from x 10 to 14 and y 20 to 23, five
  // columns by four rows. The art shows each colour as a hexadecimal digit, E for 14, and black as
  // a dot.
  DrawPanelBox(platform.graphics, 1, gfx::kSolidFill, 14, 2, 10, 20, 4, 3);
  EXPECT_EQ(test::PixelArt(platform.canvas, 9, 19, 7, 6),
            ".......\n"
            ".EEEEE.\n"
            ".E222E.\n"
            ".E222E.\n"
            ".EEEEE.\n"
            ".......\n");
  platform.graphics.ClearDevice();
  // A thick line is centred on its coordinate: the left side at x 10 covers 9 to 11 and the right
  // one at x 16 covers 15 to 17, which leaves 12 to 14 for the fill.
  DrawPanelBox(platform.graphics, 3, gfx::kSolidFill, 14, 2, 10, 20, 6, 6);
  // Thick: each side three pixels across, the corners as the sides meet.
  EXPECT_EQ(test::PixelArt(platform.canvas, 8, 18, 11, 11),
            "...........\n"
            "..EEEEEEE..\n"
            ".EEEEEEEEE.\n"
            ".EEEEEEEEE.\n"
            ".EEE222EEE.\n"
            ".EEE222EEE.\n"
            ".EEE222EEE.\n"
            ".EEEEEEEEE.\n"
            ".EEEEEEEEE.\n"
            "..EEEEEEE..\n"
            "...........\n");
}

TEST(StationPositionTextTest, LatitudeThenLongitudeEachInSixColumnsWithItsHemisphere) {
  struct Case {
    double latitude_deg, longitude_deg;
    const char* text;
  };
  // The hemisphere follows the sign of the unrounded value, so -0.004 reads 0.00 yet is S and E.
  // Rounding to two decimals may also reach the limit itself, as 89.999 becomes 90.00.
  const Case cases[] = {
      {0.0, 0.0, "  0.00 N LAT    0.00 W LON"},  // zero counts as north and west
      {51.4779, 0.0015, " 51.48 N LAT    0.00 W LON"},
      {-33.8688, -151.2093, " 33.87 S LAT  151.21 E LON"},
      {89.999, 179.999, " 90.00 N LAT  180.00 W LON"},
      {-0.004, -0.004, "  0.00 S LAT    0.00 E LON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StationPositionText(Observer("X", c.latitude_deg, c.longitude_deg, 0.0)), c.text);
  }
}

// The dotted ring's pixels all lie on the circle of the expected radius, and there are many.
TEST_F(ScreenPiecesTest, MinimumElevationRingRadiusIsNinetyLessTheElevationNeverBeyondTheHorizon) {
  struct Case {
    double minimum_deg;
    int radius;
  };
  // The radius is rounded to the nearest pixel, not cut: 90 - 10.4 is 79.6 and gives 80, while 90
  // - 10.6 is 79.4 and gives 79. Minimums below zero are held at the horizon's 90.
  const Case cases[] = {{-5.0, 90}, {0.0, 90}, {10.0, 80}, {10.4, 80}, {10.6, 79}, {45.0, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minimum_deg);
    // A second screen carries the full circle with the same centre and colour, so that each ring
    // pixel can be looked up at the same place without the two drawings mixing.
    platform::Platform reference;
    InitGraphics(reference);
    reference.graphics.SetColor(14);
    reference.graphics.Circle(528, 85, c.radius);

    platform.graphics.ClearDevice();
    DrawMinElevationRing(Context(), c.minimum_deg);
    int ring = 0;
    int off_circle = 0;
    for (int y = 0; y < platform::Canvas::kHeight; ++y) {
      for (int x = 0; x < platform::Canvas::kWidth; ++x) {
        // Only colour 14 is looked at, which passes over the chart labels that are drawn with the
        // ring in colour 15.
        if (platform.canvas.Pixel(x, y) != 14) continue;
        ++ring;
        off_circle += reference.canvas.Pixel(x, y) != 14;
      }
    }
    const int circle = CountIn(reference.canvas, 14);
    EXPECT_EQ(off_circle, 0);
    // A third of the circle is enough, because the labels may cover some of the ring's dots where
    // they cross it.
    EXPECT_GE(ring * 3, circle) << "the ring is dotted, about half its circle";
    EXPECT_LT(ring, circle);
  }
  // An elevation beyond the zenith draws no ring.
  platform.graphics.ClearDevice();
  // 90 - 95 would give a radius of -5.
  DrawMinElevationRing(Context(), 95.0);
  EXPECT_EQ(CountIn(platform.canvas, 14), 0);
}

TEST_F(ScreenPiecesTest, MeasuresAndTimeBaseChooseTheHeads) {
  struct Case {
    std::uint8_t metric, utc;
    const char *height, *range, *time;
  };
  const Case cases[] = {{1, 1, "HT KM", "RNG KM", "TIME (UTC)"},
                        {0, 0, "HT MI", "RNG MI", "TIME (LOCAL)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    defaults.metric = c.metric;
    defaults.utc = c.utc;
    placed.clear();
    // The panel has to be drawn before the time bar: the heads are found from the front of the
    // list and the time text from its end.
    DrawObjectsPanel(Context(), kEightSatellites);
    DrawTimeBar(Context());
    const std::vector<std::string> texts = Texts();
    // Entry 0 comes before the column heads; entries 1 to 7 are the seven heads in order, and the
    // slots' texts follow.
    const std::vector<std::string> heads(texts.begin() + 1, texts.begin() + 8);
    EXPECT_EQ(heads, (std::vector<std::string>{"LAT", "LON", c.height, "AZIM", "ELEV", c.range,
                                               "FREQ MHZ"}));
    // Counting from the end makes the index independent of how many texts the objects panel placed
    // before the time bar's.
    EXPECT_EQ(texts[texts.size() - 6], c.time);
  }
}

// A free slot draws nothing in its row; the filled slots keep the rows of their numbers.
TEST_F(ScreenPiecesTest, FreeSlotsDrawNothingAndTheOtherRowsKeepTheirPlaces) {
  colors.data_bg = 2;  // the bars apart from the panel's fill
  DrawObjectsPanel(Context(), kSomeFree);
  std::vector<std::string> slot_texts;
  for (const PlacedText& t : placed) {
    // The first data row is at 220 + 9 * 1 = 229, so this drops the panel's heading texts.
    if (t.y >= 229) slot_texts.push_back(t.text + "@" + std::to_string(t.y));
  }
  EXPECT_EQ(slot_texts, (std::vector<std::string>{"1@229", "ISS@229", "3@247", "OSCAR 10@247",
                                                  "5@265", "AO-7@265", "6@274", "MIR@274",
                                                  "8@292", "SO-50@292"}));
  for (int j = 1; j <= 8; ++j) {
    SCOPED_TRACE(j);
    // Rows are nine pixels apart by slot number, not by how many slots are filled: slot 3 is at
    // 247 even though slot 2 is free.
    const int y = 220 + 9 * j;
    const bool filled = !kSomeFree[static_cast<std::size_t>(j - 1)].name.empty();
    // The row from the digit's column to the bar's end: only panel fill when free.
    const int fill = CountColour(colors.normal_bg, 10, y, 90, y + 8);
    // Columns 10 to 90 are 81 pixels over nine rows. A free row has to be fill throughout, and a
    // filled one must have lost at least one pixel to its digit or bar.
    EXPECT_EQ(fill == 81 * 9, !filled);
    EXPECT_EQ(CountColour(colors.data_bg, 24, y, 84, y + 8) > 0, filled);
  }

  platform.graphics.ClearDevice();
  placed.clear();
  DrawObjectsLegend(Context(), kSomeFree);
  std::vector<std::string> legend;
  for (const PlacedText& t : placed) {
    legend.push_back(t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y));
  }
  // Slots 1 to 4 stand in the first column and 5 to 8 in the second, 80 pixels to the right, each
  // row nine pixels down from 309. Slot 6 is thus at 553, 318, with its name nine pixels after the
  // digit.
  EXPECT_EQ(legend, (std::vector<std::string>{"1@473,309", "ISS@482,309", "3@473,327",
                                              "OSCAR 10@482,327", "5@553,309", "AO-7@562,309",
                                              "6@553,318", "MIR@562,318", "8@553,336",
                                              "SO-50@562,336"}));
  // Slot 2's row (column 0, row 1) and slot 7's (column 1, row 2) hold only the legend's fill.
  EXPECT_EQ(CountColour(colors.normal_bg, 473, 318, 542, 326), 70 * 9);
  EXPECT_EQ(CountColour(colors.normal_bg, 553, 327, 622, 335), 70 * 9);
}

// The layouts of the graphics track: no text overlaps another, each inside its panel.
// The layouts of the graphics track: no text overlaps another, each inside its panel, with
// typical names and with the widest names the records hold (30 and 10 characters). The names
// of the objects panel end before the data rows' first field (x 99).
TEST_F(ScreenPiecesTest, LayoutTextsAreDisjointAndInsideTheirPanels) {
  struct Names {
    const char* name;
    orbit::WorkingObserver observer;
    TrackedSlots slots;
  };
  // The second set pairs the longest names with angles near their limits, so that the position
  // text has its full count of digits too.
  const Names name_sets[] = {
      {"typical", Observer("GREENWICH OBSERVATORY", -51.4779, -170.25, 5.0), kEightSatellites},
      {"widest", Observer(std::string(30, 'M'), -89.999, 179.999, -5.0),
       Slots(std::vector<std::string>(8, std::string(10, 'W')))},
  };
  for (const Names& names : name_sets) {
    SCOPED_TRACE(names.name);
    struct Case {
      const char* name;
      std::function<void(const PieceContext&)> draw;
    };
    // The two layouts share the frame and time bar; the large one has the banner and legend where
    // the small one has its panels, so they are checked as separate screens.
    const std::vector<Case> cases = {
        {"small_map_layout",
         [&](const PieceContext& c) {
           DrawScreenFrame(c);
           DrawTimeBar(c);
           DrawStatusPanel(c);
           DrawTitleBox(c);
           DrawStationPanel(c, names.observer);
           DrawObjectsPanel(c, names.slots);
         }},
        {"large_map_layout",
         [&](const PieceContext& c) {
           DrawScreenFrame(c);
           DrawTimeBar(c);
           DrawTitleBanner(c);
           DrawObjectsLegend(c, names.slots);
         }},
    };
    // Both the units and the time base change the wording and so the widths of the texts;
    // switching them together covers each wording in two passes.
    for (const bool metric : {true, false}) {
      defaults.metric = metric ? 1 : 0;
      defaults.utc = metric ? 1 : 0;
      for (const Case& layout : cases) {
        SCOPED_TRACE(layout.name);
        platform.graphics.ClearDevice();
        placed.clear();
        layout.draw(Context());
        // One picture per layout is kept, for the typical names in metric units. The other
        // combinations are judged by their text boxes alone.
        if (metric && std::string(names.name) == "typical") {
          EXPECT_TRUE(test::MatchesGolden(platform.canvas, layout.name));
        }
        std::vector<TextBox> boxes;
        // The recorded settings are measured after drawing; this changes the current text style
        // but no pixel.
        for (const PlacedText& t : placed) boxes.push_back(BoxOf(platform.graphics, t));
        for (std::size_t i = 0; i < placed.size(); ++i) {
          EXPECT_TRUE(boxes[i].Inside(placed[i].panel)) << Describe(placed[i], boxes[i]);
          // The names of the objects panel are recognised by their left edge at x 26. Ten wide
          // letters have to end by x 98 to keep clear of the latitude field.
          if (placed[i].x == 26) {
            EXPECT_LT(boxes[i].x2, 99) << Describe(placed[i], boxes[i]);
          }
          // Starting after i compares each pair once and no text with itself.
          for (std::size_t k = i + 1; k < placed.size(); ++k) {
            EXPECT_FALSE(boxes[i].Overlaps(boxes[k]))
                << Describe(placed[i], boxes[i]) << " overlaps " << Describe(placed[k], boxes[k]);
          }
        }
      }
    }
  }
}

// The chart's nine labels are digits of the 3 x 5 face a column apart, at the chart's places,
// all inside the chart box's border (x 427..629, y 7..164), and drawn over the minimum-elevation
// ring wherever it crosses them.
TEST_F(ScreenPiecesTest, ChartLabelsAreLegibleDigitsInsideTheChart) {
  // These minimums give rings of radius 90, 80 and 60, which cross the labels in different places.
  for (const double minimum_elevation : {0.0, 10.0, 30.0}) {
    SCOPED_TRACE(minimum_elevation);
    platform.graphics.ClearDevice();
    placed.clear();
    DrawMinElevationRing(Context(), minimum_elevation);
    // Drawing the ring places the labels again, which is why the list holds all nine although the
    // ring is the only piece drawn here.
    ASSERT_EQ(placed.size(), 9U);
    for (const PlacedText& t : placed) {
      // Left/top: the box's first column and row on the point; right/bottom: its last.
      const bool right_bottom = t.settings.horizontal == gfx::HorizontalJustify::kRight;
      EXPECT_EQ(right_bottom, t.settings.vertical == gfx::VerticalJustify::kBottom);
      // Each digit takes three columns and one blank column follows it except after the last: 270
      // is 4 * 3 - 1 = 11 wide.
      const int width = 4 * static_cast<int>(t.text.size()) - 1;
      EXPECT_EQ(t.width, width);
      EXPECT_EQ(t.height, 5);
      // The point itself is part of the label, so a right-justified label 11 wide at x 100 covers
      // 90 to 100.
      const int x1 = right_bottom ? t.x - width + 1 : t.x;
      const int y1 = right_bottom ? t.y - 4 : t.y;
      const TextBox box{x1, y1, x1 + width - 1, y1 + 4};
      SCOPED_TRACE(Describe(t, box));
      // The rectangle is given by corner differences, so the limits 629 and 164 are themselves
      // allowed.
      EXPECT_TRUE(box.Inside({427, 7, 629 - 427, 164 - 7}));
      int lit = 0;
      for (const char digit : t.text) {
        // Each set bit of a face row is one lit pixel. The count in the box matches only if no
        // digit pixel was overwritten, as by a ring dot in 14, and nothing else in 15 reaches into
        // the box.
        for (const std::uint8_t row : gfx::kDigitFace3x5[static_cast<std::size_t>(digit - '0')]) {
          lit += std::popcount(static_cast<unsigned>(row));
        }
      }
      EXPECT_EQ(CountColour(15, box.x1, box.y1, box.x2, box.y2), lit) << "exactly the face";
    }
    EXPECT_EQ(CountColour(15, 427, 70, 427, 90), 0) << "a column between the border and 270";
  }
}

TEST_F(ScreenPiecesTest, MarkersAreTheEightDigitsAndLeaveTheScreenClear) {
  GraphicsState state;
  // Leftover position and visibility values, and the bar drawn below, are there for the call to
  // remove; starting from zeroed state and a black screen would prove nothing.
  state.SatelliteMarkers[2].map_x = 100;
  state.SatelliteMarkers[2].chart_y = 50;
  state.SatelliteMarkers[2].visible = true;
  platform.graphics.SetColor(15);
  platform.graphics.Bar(0, 0, 100, 100);
  CreateSatelliteMarkers(platform.graphics, state);
  EXPECT_EQ(CountColour(0, 0, 0, 639, 349), 640 * 350) << "the screen is clear again";

  std::set<std::vector<std::uint8_t>> different;
  for (const SatelliteMarker& marker : state.SatelliteMarkers) {
    ASSERT_EQ(marker.image.size(), gfx::ImageBytes(7, 9));
    const gfx::ImageExtent extent = gfx::ImageExtentOf(marker.image.data());
    EXPECT_EQ(extent.width, 7);
    EXPECT_EQ(extent.height, 9);
    int brown = 0;
    for (int row = 0; row < 9; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int colour = testing::ImagePixel(marker.image.data(), column, row);
        // Black must be the only other colour: put with exclusive-or, it leaves the picture around
        // the digit unchanged.
        EXPECT_TRUE(colour == 0 || colour == 6);
        brown += colour == 6;
      }
    }
    EXPECT_GT(brown, 4);
    EXPECT_FALSE(marker.visible);
    // The combined value is zero only if all four coordinates are.
    EXPECT_EQ(marker.map_x | marker.map_y | marker.chart_x | marker.chart_y, 0);
    // The set keeps equal images once, so its size of 8 at the end shows that no two digits look
    // alike.
    different.insert(marker.image);
  }
  EXPECT_EQ(different.size(), 8U);

  // The eight side by side, copied, then each put twice with exclusive-or over a piece: the
  // piece is as it was.
  for (int j = 0; j < 8; ++j) {
    // Ten pixels apart for images seven wide: they cover x 10 to 86 and y 10 to 18, inside the
    // golden rectangle with a margin around them.
    platform.graphics.PutImage(10 + 10 * j, 10, state.SatelliteMarkers[j].image.data(),
                               gfx::PutMode::kCopy);
  }
  EXPECT_TRUE(test::MatchesGolden(platform.canvas, "satellite_markers", 8, 8, 84, 13));

  platform.graphics.ClearDevice();
  DrawPolarChart(Context());
  // A full copy of the canvas, so later drawing does not change it.
  const platform::Canvas before = platform.canvas;
  auto same = [&] {
    return std::equal(before.Pixels(), before.Pixels() + 640 * 350, platform.canvas.Pixels());
  };
  for (int round = 1; round <= 2; ++round) {
    for (int j = 0; j < 8; ++j) {
      // Point (x, y) puts its marker at (x - 4, y - 5).
      platform.graphics.PutImage(468 + 15 * j - 4, 85 - 5, state.SatelliteMarkers[j].image.data(),
                                 gfx::PutMode::kXor);
    }
    // After the first round the digits have to show, and after the second the chart must be back.
    // Without the first check, a put that draws nothing would pass.
    EXPECT_EQ(same(), round == 2);
  }
}

}  // namespace
}  // namespace orb::graphics
