/*
 * Draws the text fields a graphics track should show on a separate canvas, and compares regions of
 * two canvases. TimeField and RowField work out the bar, anchor and colours of a field and leave
 * the drawing to BarText. A test can then hold the result against the program's screen with
 * SameRegion, or count pixels with CountColour.
 */
#include "graphics/track_painter.h"

#include <sstream>

namespace orb::testing {

namespace gfx = platform::gfx;

// The driver and the font are registered before InitGraph, and the fields rely on the graphics
// mode it sets.
TrackPainter::TrackPainter() {
  graphics.RegisterDriver(gfx::Driver::kEgaVga);
  graphics.RegisterFont(gfx::Font::kSmall);
  graphics.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
}

void TrackPainter::BarText(int x1, int y1, int x2, int y2, int fill, int x, int y,
                           const std::string& text, int size, gfx::HorizontalJustify h,
                           gfx::VerticalJustify v, int colour) {
  // The bar goes first, as it would otherwise cover the text.
  graphics.SetFillStyle(gfx::kSolidFill, fill);
  graphics.Bar(x1, y1, x2, y2);
  graphics.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, size);
  graphics.SetTextJustify(h, v);
  graphics.SetColor(colour);
  graphics.OutTextXY(x, y, text);
}

void TrackPainter::TimeField(const std::string& text, int x, int width, bool cursor,
                             const ui::ColorSet& c) {
  // The text ends at the bar's right edge: x = 100 and width = 40 give a bar from 104 to 144 and
  // an anchor at 144.
  BarText(x + 4, 322, x + 4 + width, 334, cursor ? c.data_bg : c.highlight_bg, x + 4 + width, 327,
          text, 5, gfx::HorizontalJustify::kRight, gfx::VerticalJustify::kCentre,
          cursor ? c.data_fg : c.highlight_fg);
}

void TrackPainter::RowField(const std::string& text, int x1, int x2, int y, const ui::ColorSet& c) {
  BarText(x1, y, x2, y + 8, c.data_bg, x1, y, text, 4, gfx::HorizontalJustify::kLeft,
          gfx::VerticalJustify::kTop, c.data_fg);
}

::testing::AssertionResult SameRegion(const platform::Canvas& actual,
                                      const platform::Canvas& expected, int x1, int y1, int x2,
                                      int y2) {
  int differences = 0;
  std::ostringstream first;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (actual.Pixel(x, y) == expected.Pixel(x, y)) continue;
      // All differences are counted, but just the first five are described, to keep the message
      // short.
      if (differences++ < 5) {
        first << " (" << x << "," << y << "): " << int(actual.Pixel(x, y)) << " not "
              << int(expected.Pixel(x, y));
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " pixels differ in (" << x1 << "," << y1
                                       << ")-(" << x2 << "," << y2 << "):" << first.str();
}

int CountColour(const platform::Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += canvas.Pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

}  // namespace orb::testing
