/*
 * Checks a 640 by 350 canvas of one byte per pixel whose generation number rises when a pixel
 * really changes, so that a reader can tell whether there is anything new.
 */
#include "platform/gfx/canvas.h"

#include <gtest/gtest.h>

namespace orb::platform {
namespace {

TEST(Canvas, PixelsInsideOutsideAndTheirChangeCount) {
  Canvas canvas;
  EXPECT_EQ(Canvas::kWidth, 640);
  EXPECT_EQ(Canvas::kHeight, 350);
  EXPECT_EQ(canvas.Pixel(0, 0), 0);
  EXPECT_EQ(canvas.Generation(), 0u);

  canvas.SetPixel(639, 349, 15);
  EXPECT_EQ(canvas.Pixel(639, 349), 15);
  // Pixels lie row by row, so the bottom right corner is index 223999, the last one.
  EXPECT_EQ(canvas.Pixels()[349 * 640 + 639], 15);
  EXPECT_EQ(canvas.Generation(), 1u);
  canvas.SetPixel(639, 349, 15);  // the colour it has: no change
  EXPECT_EQ(canvas.Generation(), 1u);
  canvas.SetPixel(3, 2, 0x1C);  // colours are 0-15
  // The low four bits are kept: 0x1C becomes 0x0C.
  EXPECT_EQ(canvas.Pixel(3, 2), 12);
  EXPECT_EQ(canvas.Generation(), 2u);

  struct Outside {
    int x, y;
  } outside[] = {{-1, 0}, {0, -1}, {640, 0}, {0, 350}, {100000, 100000}};
  for (const Outside& o : outside) {
    SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
    canvas.SetPixel(o.x, o.y, 7);
    EXPECT_EQ(canvas.Pixel(o.x, o.y), 0);
    EXPECT_EQ(canvas.Generation(), 2u);
  }
  // Writing through the array bypasses the counter, so Touch has to announce the change.
  canvas.Pixels()[0] = 9;
  canvas.Touch();
  EXPECT_EQ(canvas.Pixel(0, 0), 9);
  EXPECT_EQ(canvas.Generation(), 3u);
}

}  // namespace
}  // namespace orb::platform
