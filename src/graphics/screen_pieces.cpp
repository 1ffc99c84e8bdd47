/*
 * Draws the fixed parts of the tracking screen as filled boxes with text on top, taking canvas,
 * colours and flags from the PieceContext. Text style, justification, colour and fill style stay
 * in force on the graphics interface between calls, so each piece sets what it needs before
 * writing. Boxes are solid, so a panel comes first, then its title strip, then its contents.
 * Stroked text goes through Text and the chart's digits through ChartLabel, and both note what
 * they place when the context asks. DrawStationPanel also draws the polar chart, while
 * DrawStationRows can refresh the two changing rows alone.
 */
#include "graphics/screen_pieces.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "observation/observation.h"
#include "platform/gfx/bitmap_faces.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;
using gfx::Direction;
using gfx::Font;
using gfx::HorizontalJustify;
using gfx::VerticalJustify;

constexpr int kThin = 1;
constexpr int kThick = 3;
// Palette numbers for the polar chart, which keeps them whatever ColorSet is in force.
constexpr int kWhite = 15;
constexpr int kRed = 4;
constexpr int kBlack = 0;
constexpr int kYellow = 14;

// The polar chart: its box, its centre, and the horizon's radius in pixels.
constexpr PanelRect kChartBox{425, 4, 206, 162};
// The middle of kChartBox: 425 + 206 / 2 = 528 and 4 + 162 / 2 = 85. It has to equal kChartCentreX
// and kChartCentreY in track_panels.h, or satellites would be plotted off the rings.
constexpr int kChartX = 528;
constexpr int kChartY = 85;
constexpr int kHorizonRadius = 90;

constexpr PanelRect kTitleBox{510, 270, 120, 75};
constexpr PanelRect kBannerBox{608, 5, 27, 298};
constexpr PanelRect kTimeBox = kTimeBarBox;
// Ends at row 321, just above the time field bars, which start at row 322.
constexpr PanelRect kTimeStrip{6, 311, 496, 10};
constexpr PanelRect kStatusBox = kStatusPanelBox;
constexpr PanelRect kStatusStrip{512, 216, 116, 10};
constexpr PanelRect kObjectsBox = kObjectsPanelBox;
constexpr PanelRect kObjectsStrip{7, 218, 90, 10};
constexpr PanelRect kLegendBox{470, 307, 168, 40};
constexpr PanelRect kStationBox{425, 170, 204, 40};
constexpr PanelRect kStationStrip{427, 171, 200, 10};

void Box(gfx::Graphics& g, int thickness, int border, int fill, const PanelRect& r) {
  DrawPanelBox(g, thickness, gfx::kSolidFill, border, fill, r.x, r.y, r.width, r.height);
}

void Style(gfx::Graphics& g, Font font, Direction direction, int size, HorizontalJustify h,
           VerticalJustify v) {
  g.SetTextStyle(font, direction, size);
  g.SetTextJustify(h, v);
}

void SmallText(gfx::Graphics& g, int size, HorizontalJustify h, VerticalJustify v) {
  Style(g, Font::kSmall, Direction::kHorizontal, size, h, v);
}

// Writes text with the settings in force, noting it when the context asks for that.
void Text(const PieceContext& c, int x, int y, std::string_view text, const PanelRect& panel) {
  c.graphics.OutTextXY(x, y, text);
  if (c.placed_texts != nullptr) {
    // The settings are read back from the interface, because (x, y) is only the point they justify
    // the text to, not necessarily its top-left corner.
    c.placed_texts->push_back(
        {std::string(text), x, y, c.graphics.GetTextSettings(), panel});
  }
}

// Where "270" starts: the first column inside the chart box's three-pixel border, plus one.
constexpr int kChart270X = kChartBox.x + 3;

// A label of the polar chart in white, from the 3 x 5 digit face with a column between digits
// (legible where the Small font's size 2 draws blobs): its top-left corner at (x, y), or with
// right_bottom its bottom-right corner.
void ChartLabel(const PieceContext& c, int x, int y, std::string_view digits, bool right_bottom) {
  // The last digit has no gap after it: "270" is 3 * 4 - 1 = 11 pixels wide.
  const int width = static_cast<int>(digits.size()) * (gfx::kDigitFaceWidth + 1) - 1;
  const int height = gfx::kDigitFaceHeight;
  // Corners are inclusive, hence the + 1: "90" with its bottom-right at (527, 84) covers columns
  // 521..527 and rows 80..84.
  const int left = right_bottom ? x - width + 1 : x;
  const int top = right_bottom ? y - height + 1 : y;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Another character would index outside the face; it is left blank but keeps its place in the
    // width.
    if (digits[i] < '0' || digits[i] > '9') continue;
    const gfx::DigitGlyph& glyph = gfx::kDigitFace3x5[static_cast<std::size_t>(digits[i] - '0')];
    const int glyph_left = left + static_cast<int>(i) * (gfx::kDigitFaceWidth + 1);
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < gfx::kDigitFaceWidth; ++column) {
        // The leftmost column is the highest of the three bits, so column 0 tests bit 2. Clear
        // bits write nothing, and the chart shows through between the strokes.
        if ((glyph[static_cast<std::size_t>(row)] >> (gfx::kDigitFaceWidth - 1 - column)) & 1U) {
          c.graphics.PutPixel(glyph_left + column, top + row, kWhite);
        }
      }
    }
  }
  // These digits bypass OutTextXY, so the interface's settings do not describe them. The note gets
  // settings that say which corner (x, y) is, plus the real size in pixels.
  if (c.placed_texts != nullptr) {
    gfx::TextSettings settings;
    settings.horizontal = right_bottom ? HorizontalJustify::kRight : HorizontalJustify::kLeft;
    settings.vertical = right_bottom ? VerticalJustify::kBottom : VerticalJustify::kTop;
    c.placed_texts->push_back({std::string(digits), x, y, settings, kChartBox, width, height});
  }
}

// Leaves its fill style in force, and DrawStationRows relies on that for its second bar.
void SolidBar(gfx::Graphics& g, int colour, int x1, int y1, int x2, int y2) {
  g.SetFillStyle(gfx::kSolidFill, colour);
  g.Bar(x1, y1, x2, y2);
}

bool HoldsSatellite(const core::ObjectRecord& slot) { return !slot.name.empty(); }

// |degrees| in 6 columns with 2 decimals, then the hemisphere letter and the word.
std::string AngleText(double degrees, const char* positive, const char* negative,
                      const char* word) {
  // The letter carries the sign, so the number is printed without one: -71.5 as a latitude gives "
  // 71.50 S LAT". Zero takes the positive letter.
  char number[32];
  std::snprintf(number, sizeof number, "%6.2f", std::fabs(degrees));
  return std::string(number) + (degrees >= 0.0 ? positive : negative) + word;
}

}  // namespace

void DrawScreenFrame(const PieceContext& c) {
  // A box covers x..x + width, so the extent is x2 - x1 with nothing added: 639 for a viewport 640
  // pixels wide. The fill covers the whole viewport, so this piece has to come before the others.
  const gfx::Viewport v = c.graphics.GetViewport();
  DrawPanelBox(c.graphics, kThick, gfx::kSolidFill, c.colors.normal_fg, c.colors.screen, 0, 0,
               v.x2 - v.x1, v.y2 - v.y1);
}

void DrawTitleBox(const PieceContext& c) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThick, c.colors.title_fg, c.colors.title_bg, kTitleBox);
  SmallText(g, 5, HorizontalJustify::kCentre, VerticalJustify::kTop);
  // A two-fold shadow under the title.
  g.SetColor(c.colors.shadow);
  // The shadow copies go straight to OutTextXY to stay out of placed_texts, and come before the
  // title so that it lies on top.
  g.OutTextXY(569, 276, "ORBITEER 2.1");
  g.OutTextXY(568, 277, "ORBITEER 2.1");
  g.SetColor(c.colors.title_fg);
  Text(c, 570, 275, "ORBITEER 2.1", kTitleBox);
  SmallText(g, 4, HorizontalJustify::kCentre, VerticalJustify::kTop);
  SolidBar(g, c.colors.highlight_bg, 513, 330, 627, 343);
  g.SetColor(c.colors.highlight_fg);
  // Bar takes two corners but PanelRect takes a size, hence the subtractions.
  Text(c, 570, 332, "PRESS F1 FOR HELP", {513, 330, 627 - 513, 343 - 330});
}

void DrawTitleBanner(const PieceContext& c) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThick, c.colors.title_fg, c.colors.title_bg, kBannerBox);
  Style(g, Font::kTriplex, Direction::kVertical, 3, HorizontalJustify::kCentre,
        VerticalJustify::kCentre);
  g.SetColor(c.colors.shadow);
  // From the farthest copy to the nearest, each one pixel up and left of the last, so that the
  // title ends up on top.
  g.OutTextXY(618, 153, "ORBITEER 2.1");
  g.OutTextXY(617, 152, "ORBITEER 2.1");
  g.OutTextXY(616, 151, "ORBITEER 2.1");
  g.SetColor(c.colors.title_fg);
  Text(c, 615, 150, "ORBITEER 2.1", kBannerBox);
}

void DrawTimeBar(const PieceContext& c) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThick, c.colors.normal_fg, c.colors.normal_bg, kTimeBox);
  Box(g, kThin, c.colors.title_fg, c.colors.title_bg, kTimeStrip);
  SmallText(g, 4, HorizontalJustify::kLeft, VerticalJustify::kTop);
  g.SetColor(c.colors.title_fg);
  Text(c, 104, 311, "DATE ", kTimeStrip);
  Text(c, 214, 311, c.defaults.utc == 1 ? "TIME (UTC)" : "TIME (LOCAL)", kTimeStrip);
  Text(c, 384, 311, "INCREMENT", kTimeStrip);
  g.SetColor(c.colors.normal_fg);
  // Only the justification changes; the small font at size 4 stays in force. Row 327 is also where
  // TimeFieldPlace centres its text, which keeps the colons level with the digits.
  g.SetTextJustify(HorizontalJustify::kCentre, VerticalJustify::kCentre);
  for (const int x : {439, 399, 269, 239}) Text(c, x, 327, ":", kTimeBox);
}

void DrawStatusPanel(const PieceContext& c) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThick, c.colors.normal_fg, c.colors.normal_bg, kStatusBox);
  Box(g, kThin, c.colors.title_fg, c.colors.title_bg, kStatusStrip);
  SmallText(g, 4, HorizontalJustify::kCentre, VerticalJustify::kCentre);
  g.SetColor(c.colors.title_fg);
  Text(c, 570, 220, "S T A T U S", kStatusStrip);
}

void DrawObjectsPanel(const PieceContext& c, const TrackedSlots& slots) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThick, c.colors.normal_fg, c.colors.normal_bg, kObjectsBox);
  Box(g, kThin, c.colors.title_fg, c.colors.title_bg, kObjectsStrip);
  SmallText(g, 4, HorizontalJustify::kLeft, VerticalJustify::kTop);
  g.SetColor(c.colors.title_fg);
  Text(c, 14, 218, "O B J E C T S", kObjectsStrip);
  g.SetColor(c.colors.normal_fg);
  const bool metric = c.defaults.metric == 1;
  Text(c, 114, 219, "LAT", kObjectsBox);
  Text(c, 164, 219, "LON", kObjectsBox);
  Text(c, 212, 219, metric ? "HT KM" : "HT MI", kObjectsBox);
  Text(c, 264, 219, "AZIM", kObjectsBox);
  Text(c, 314, 219, "ELEV", kObjectsBox);
  Text(c, 359, 219, metric ? "RNG KM" : "RNG MI", kObjectsBox);
  Text(c, 419, 219, "FREQ MHZ", kObjectsBox);

  g.SetColor(c.colors.data_fg);
  g.SetFillStyle(gfx::kSolidFill, c.colors.data_bg);
  for (int j = 1; j <= 8; ++j) {
    const core::ObjectRecord& slot = slots[static_cast<std::size_t>(j - 1)];
    if (!HoldsSatellite(slot)) continue;
    // Slot 1 starts at row 229, just below the strip, and slot 8 ends at row 300. Bars are nine
    // rows high, so neighbours touch without overlapping. RowFieldPlace uses the same formula, and
    // the two must change together or the data would leave its name's row.
    const int y = 220 + 9 * j;
    Text(c, 14, y, std::to_string(j), kObjectsBox);
    g.Bar(24, y, 84, y + 8);
    Text(c, 26, y, slot.name, kObjectsBox);
  }
}

void DrawObjectsLegend(const PieceContext& c, const TrackedSlots& slots) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThin, c.colors.normal_fg, c.colors.normal_bg, kLegendBox);
  SmallText(g, 4, HorizontalJustify::kLeft, VerticalJustify::kTop);
  g.SetColor(c.colors.data_fg);
  g.SetFillStyle(gfx::kSolidFill, c.colors.data_bg);
  for (int j = 1; j <= 8; ++j) {
    const core::ObjectRecord& slot = slots[static_cast<std::size_t>(j - 1)];
    if (!HoldsSatellite(slot)) continue;
    // Four slots to a column, the second 80 pixels to the right: slot 4 is at x = 0, y = 336 and
    // slot 5 at x = 80, y = 309.
    const int x = 80 * ((j - 1) / 4);
    const int y = 309 + 9 * ((j - 1) % 4);
    Text(c, 473 + x, y, std::to_string(j), kLegendBox);
    g.Bar(482 + x, y, 542 + x, y + 8);
    Text(c, 482 + x, y, slot.name, kLegendBox);
  }
}

namespace {

// The chart's box, rings and axes.
void DrawChartFrame(const PieceContext& c) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThick, kWhite, kRed, kChartBox);
  g.SetLineStyle(gfx::LineStyle::kSolid, gfx::Thickness::kNormal);
  g.SetColor(kBlack);
  // Radius is 90 minus elevation, so these are the horizon, 30, 45 and 60 degrees, and a mark at
  // the zenith.
  for (const int radius : {90, 60, 45, 30, 1}) g.Circle(kChartX, kChartY, radius);
  g.Line(438, 85, 618, 85);
  // Shorter than the horizontal axis because the rings are flattened: 90 * 0.7556 is about 68 rows
  // each way from 85.
  g.Line(528, 17, 528, 153);
}

void DrawChartLabels(const PieceContext& c) {
  // The azimuths round the horizon (north up, east right), then the elevations along the west
  // radius. "270" starts a column right of the chart's border, which would otherwise swallow
  // its first column.
  ChartLabel(c, kChart270X, 80, "270", false);
  ChartLabel(c, 621, 80, "90", false);
  ChartLabel(c, 528, 10, "0", false);
  ChartLabel(c, 523, 155, "180", false);
  // These end on row 84, just above the axis, and one column left of the ring they name: 60
  // degrees has radius 30, so 528 - 30 - 1 = 497. The horizon's "0" goes inside its ring instead,
  // at columns 446..448.
  ChartLabel(c, 527, 84, "90", true);
  ChartLabel(c, 497, 84, "60", true);
  ChartLabel(c, 482, 84, "45", true);
  ChartLabel(c, 467, 84, "30", true);
  ChartLabel(c, 448, 84, "0", true);
}

}  // namespace

void DrawPolarChart(const PieceContext& c) {
  DrawChartFrame(c);
  DrawChartLabels(c);
}

void DrawMinElevationRing(const PieceContext& c, double minimum_elevation_deg) {
  // Redrawing the filled box removes the previous ring, and with it anything plotted in the chart.
  DrawChartFrame(c);
  gfx::Graphics& g = c.graphics;
  g.SetLineStyle(gfx::LineStyle::kDotted, gfx::Thickness::kNormal);
  g.SetColor(kYellow);
  // Below the horizon the ring stays on it; beyond the zenith the radius is negative and the
  // interface draws no ring.
  const double m = minimum_elevation_deg < 0.0 ? 0.0 : minimum_elevation_deg;
  g.Circle(kChartX, kChartY, static_cast<int>(std::lround(kHorizonRadius - m)));
  // The labels over the ring, which crosses one of them at many minimum elevations (at 0 it
  // runs down the last column of "270", at 10 through the "0" of the horizon).
  DrawChartLabels(c);
}

std::string StationPositionText(const orbit::WorkingObserver& observer) {
  const double latitude_deg = observation::Degrees(observer.latitude_rad.ToDouble());
  const double longitude_deg = observation::Degrees(observer.longitude_rad.ToDouble());
  return AngleText(latitude_deg, " N", " S", " LAT") + "  " +
         AngleText(longitude_deg, " W", " E", " LON");
}

void DrawStationPanel(const PieceContext& c, const orbit::WorkingObserver& observer) {
  gfx::Graphics& g = c.graphics;
  Box(g, kThick, c.colors.normal_fg, c.colors.normal_bg, kStationBox);
  Box(g, kThin, c.colors.title_fg, c.colors.title_bg, kStationStrip);
  SmallText(g, 4, HorizontalJustify::kCentre, VerticalJustify::kCentre);
  g.SetColor(c.colors.title_fg);
  Text(c, 527, 175, "S T A T I O N", kStationStrip);

  // The chart has its own box above this panel, so nothing here is covered, but the drawing colour
  // changes; DrawStationRows sets its own again.
  DrawMinElevationRing(c, observation::Degrees(observer.minimum_elevation_rad.ToDouble()));

  DrawStationRows(c, observer);
}

void DrawStationRows(const PieceContext& c, const orbit::WorkingObserver& observer) {
  gfx::Graphics& g = c.graphics;
  // The small font reaches a row above its top: a redrawn description leaves no ink there.
  SolidBar(g, c.colors.normal_bg, 437, 182, 617, 184);
  SmallText(g, 4, HorizontalJustify::kCentre, VerticalJustify::kTop);
  g.SetColor(c.colors.data_fg);
  SolidBar(g, c.colors.data_bg, 437, 185, 617, 195);
  Text(c, 527, 185, observer.description, kStationBox);
  // Row 195 belongs to both bars, so this one must follow the description's text and covers any
  // ink it left there. The fill is still data_bg from SolidBar.
  g.Bar(437, 195, 617, 205);
  Text(c, 527, 195, StationPositionText(observer), kStationBox);
}

}  // namespace orb::graphics
