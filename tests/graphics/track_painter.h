// Pictures a graphics track test expects: the track's text fields drawn on a canvas of their
// own, and comparisons of screen regions.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/canvas.h"
#include "platform/gfx/graphics.h"
#include "ui/colors.h"

namespace orb::testing {

class TrackPainter {
 public:
  TrackPainter();
  platform::Canvas canvas;
  platform::gfx::Graphics graphics{canvas, {}};

  // A time bar field (x, width as the track gives them), in the cursor's colours or not.
  void TimeField(const std::string& text, int x, int width, bool cursor,
                 const ui::ColorSet& colors = {});
  // A data row field: its bar from x1 to x2 on row y, and the text.
  void RowField(const std::string& text, int x1, int x2, int y, const ui::ColorSet& colors = {});
  // Text of the Small font at size, with its justification, in colour over a bar of fill.
  void BarText(int x1, int y1, int x2, int y2, int fill, int x, int y, const std::string& text,
               int size, platform::gfx::HorizontalJustify h, platform::gfx::VerticalJustify v,
               int colour);
};

// The rectangle (x1, y1)-(x2, y2), both corners included, equal in both canvases.
::testing::AssertionResult SameRegion(const platform::Canvas& actual,
                                      const platform::Canvas& expected, int x1, int y1, int x2,
                                      int y2);
// How many pixels of the rectangle have the colour.
int CountColour(const platform::Canvas& canvas, int x1, int y1, int x2, int y2, int colour);

}  // namespace orb::testing
