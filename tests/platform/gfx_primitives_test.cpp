// The drawing primitives of the graphics interface, pixel by pixel: bars, boxes, lines, circles,
// images, the viewport, the result codes and the mode switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gfx/graphics.h"
#include "platform/gfx/image.h"
#include "platform/platform.h"
#include "support/golden_picture.h"
#include "support/image_pixel.h"
#include "support/screen.h"

namespace orb::platform::gfx {
namespace {

using test::PixelArt;

// Each test gets its own canvas and a graphics interface already in graphics mode. Tests draw
// through g and then read the pixels back from canvas, so an expectation never relies on what g
// reports about its own drawing.
class Primitives : public ::testing::Test {
 protected:
  void SetUp() override {
    g.InitGraph(kEgaDriver, kEgaHighMode, "");
    // Reading the result also resets it, so every test body starts from kOk and a later error can
    // only come from its own calls.
    ASSERT_EQ(g.GraphResult(), kOk);
  }
  // A panel box as the screens draw it: the bar, then its border.
  void PanelBox(Thickness thickness, int border, int fill, int x, int y, int w, int h) {
    // w and h are distances to the far corner, not pixel counts: a box at 2,2 with w 6 and h 4
    // covers x 2 to 8 and y 2 to 6, seven by five pixels. The border comes last because it lies on
    // the outermost pixels of the bar.
    g.SetLineStyle(LineStyle::kSolid, thickness);
    g.SetFillStyle(kSolidFill, fill);
    g.Bar(x, y, x + w, y + h);
    g.SetColor(border);
    g.Rectangle(x, y, x + w, y + h);
  }
  // Every canvas pixel of colour, as (x, y) pairs.
  std::vector<std::pair<int, int>> PixelsOf(int colour) const {
    // Scans row by row, so each position appears at most once. Tests can therefore use the size of
    // the result as a count of distinct pixels, even where a shape draws over itself.
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        if (canvas.Pixel(x, y) == colour) found.emplace_back(x, y);
      }
    }
    return found;
  }

  std::vector<ScreenMode> modes;
  // Counts calls to fail_not_initialised. The fixture's handler returns instead of ending the
  // program, so a test can go on and check that the refused call drew nothing.
  int failures = 0;
  Canvas canvas;
  // Declared after canvas, modes and failures because it draws on the first and its callbacks
  // write to the other two; members are built in order of declaration and destroyed in reverse, so
  // all three outlive it.
  Graphics g{canvas,
             GraphicsHost{.set_mode = [this](ScreenMode m) { modes.push_back(m); },
                          .fail_not_initialised = [this](std::string_view) { ++failures; }}};
};

TEST_F(Primitives, ThinAndThickBoxes) {
  PanelBox(Thickness::kNormal, 15, 4, 2, 2, 6, 4);
  // The picture has one character per pixel: a dot for colour 0, otherwise the colour as a
  // hexadecimal digit, so F is 15.
  EXPECT_EQ(PixelArt(canvas, 0, 0, 11, 9),
            "...........\n"
            "...........\n"
            "..FFFFFFF..\n"
            "..F44444F..\n"
            "..F44444F..\n"
            "..F44444F..\n"
            "..FFFFFFF..\n"
            "...........\n"
            "...........\n");
  g.ClearDevice();
  // The thick border grows one pixel out and one in across every side; the sides do not reach
  // the outermost corner pixels.
  PanelBox(Thickness::kThick, 15, 4, 2, 2, 6, 4);
  EXPECT_EQ(PixelArt(canvas, 0, 0, 11, 9),
            "...........\n"
            "..FFFFFFF..\n"
            ".FFFFFFFFF.\n"
            ".FFFFFFFFF.\n"
            ".FFF444FFF.\n"
            ".FFFFFFFFF.\n"
            ".FFFFFFFFF.\n"
            "..FFFFFFF..\n"
            "...........\n");
}

TEST_F(Primitives, BarCornersAreInclusiveInAnyOrderAndEmptyFillIsColourZero) {
  g.SetFillStyle(kSolidFill, 9);
  // Corners (5,4) and (3,2) give x 3 to 5 and y 2 to 4, nine pixels, the same as if they had been
  // passed in ascending order.
  g.Bar(5, 4, 3, 2);  // corners reversed
  const std::string expected =
      ".......\n"
      ".......\n"
      "...999.\n"
      "...999.\n"
      "...999.\n"
      ".......\n";
  EXPECT_EQ(PixelArt(canvas, 0, 0, 7, 6), expected);
  g.SetFillStyle(kEmptyFill, 9);
  // Equal corners make a bar of one pixel. The empty pattern paints colour 0 although the fill
  // colour is 9, and the neighbour at (3,3) keeps its 9, so the bar did not spread.
  g.Bar(4, 3, 4, 3);
  EXPECT_EQ(canvas.Pixel(4, 3), 0);
  EXPECT_EQ(canvas.Pixel(3, 3), 9);
  // Off the canvas in every direction: clipped, nothing wraps.
  g.SetFillStyle(kSolidFill, 2);
  g.Bar(-100, -100, 10000, 10000);
  EXPECT_EQ(PixelsOf(2).size(), static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight);
}

TEST_F(Primitives, LinesIncludeBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{10, 10, 30, 10},   {30, 12, 10, 12}, {10, 20, 10, 40},
               {12, 40, 12, 20},   {20, 50, 60, 70}, {60, 90, 20, 70},
               {100, 10, 110, 60}, {5, 5, 5, 5},     {200, 100, 150, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")");
    g.ClearDevice();
    g.SetColor(12);
    g.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(canvas.Pixel(c.x1, c.y1), 12);
    EXPECT_EQ(canvas.Pixel(c.x2, c.y2), 12);
    // A line has one pixel for each step along its longer axis, plus the first. From (20,50) to
    // (60,70) the distances are 40 and 20, which gives 41 pixels; equal ends give 1. An exact
    // count rules out gaps as well as doubled steps.
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(PixelsOf(12).size(), static_cast<std::size_t>(steps + 1));
  }
  // Ends far apart: nothing drawn, and no billions of steps.
  g.ClearDevice();
  g.SetColor(12);
  // This line would cross the canvas through (0,0), and its horizontal distance of 4,000,000,000
  // does not fit a 32-bit int. It is the distance between the ends that rules it out, not where
  // they lie.
  g.Line(-2'000'000'000, -1'000'000'000, 2'000'000'000, 1'000'000'000);
  g.SetLineStyle(LineStyle::kDotted, Thickness::kThick);
  // The first end is on the canvas here, and still no pixel may appear, in the dotted thick style
  // as well.
  g.Line(10, 10, 10, 2'000'000'000);
  EXPECT_TRUE(PixelsOf(12).empty());
}

// Clearing the screen and entering graphics mode again take off whatever was drawn, by any
// path to the pixels (a clear canvas is not looked at again until something is drawn).
TEST_F(Primitives, ClearingTakesOffWhatEveryKindOfDrawingLeft) {
  // Lives outside the table because the lambdas capture by reference and run later, in the loop
  // below.
  std::vector<std::uint8_t> image;
  // Every entry runs twice, with a clear or a mode switch in between, so each one sets the colour
  // and style it depends on instead of relying on the entry before it.
  const std::vector<std::pair<const char*, std::function<void()>>> drawings = {
      {"pixel", [&] { g.PutPixel(5, 6, 3); }},
      {"bar",
       [&] {
         g.SetFillStyle(kSolidFill, 2);
         g.Bar(10, 10, 20, 20);
       }},
      {"line",
       [&] {
         g.SetColor(4);
         g.Line(0, 0, 100, 40);
       }},
      {"bitmap text",
       [&] {
         g.SetTextStyle(Font::kDefault, Direction::kHorizontal, 1);
         g.SetColor(15);
         g.OutTextXY(30, 30, "AB");
       }},
      {"stroked text",
       [&] {
         g.SetTextStyle(Font::kSmall, Direction::kHorizontal, 4);
         g.SetColor(6);
         g.OutTextXY(30, 30, "8");
       }},
      {"image",
       [&] {
         g.PutPixel(1, 1, 9);
         // GetImage writes through a bare pointer, so the buffer must have its full size
         // beforehand.
         image.assign(g.ImageSize(0, 0, 3, 3), 0);
         g.GetImage(0, 0, 3, 3, image.data());
         g.PutImage(200, 200, image.data(), PutMode::kCopy);
       }},
      {"canvas pixel", [&] { canvas.SetPixel(600, 300, 7); }},
      {"canvas bytes",
       [&] {
         // The canvas holds one byte per pixel, row after row. Index 640 * 349 + 639 is 223,999,
         // the last pixel at (639,349), so a clear that stops short would leave it behind.
         canvas.Pixels()[640 * 349 + 639] = 11;
         // A write through the raw pointer passes no canvas method that could notice it, so Touch
         // has to follow; the canvas could otherwise still count as clear and be skipped.
         canvas.Touch();
       }},
  };
  for (const auto& [name, draw] : drawings) {
    SCOPED_TRACE(name);
    // The drawing is repeated for each way of clearing, since the first way has already removed
    // it.
    for (const bool by_mode : {false, true}) {
      draw();
      // Makes sure that something was drawn; on an empty canvas the checks below would pass
      // without proving anything.
      ASSERT_LT(PixelsOf(0).size(), static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight);
      if (by_mode) {
        g.SetGraphMode(kEgaHighMode);
      } else {
        g.ClearDevice();
      }
      EXPECT_EQ(PixelsOf(0).size(), static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight)
          << (by_mode ? "graphics mode entered again" : "screen cleared");
      g.ClearDevice();  // a clear canvas cleared again stays clear
      EXPECT_EQ(PixelsOf(0).size(), static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight);
    }
  }
}

TEST_F(Primitives, DottedAndThickLines) {
  g.SetColor(14);
  g.SetLineStyle(LineStyle::kDotted, Thickness::kNormal);
  // The dotted pattern is two pixels off, then two on, and starts with the gap: x 0 and 1 stay
  // empty, 2 and 3 are drawn.
  g.Line(0, 0, 19, 0);
  // Starting at y 2 shows that the pattern counts from the start of the line and not from the
  // canvas edge: y 2 and 3 are empty, 4 and 5 drawn, 6 and 7 empty again.
  g.Line(0, 2, 0, 7);
  g.SetLineStyle(LineStyle::kSolid, Thickness::kThick);
  // Six columns of three pixels each, centred on y 4, 4, 5, 5, 6, 6. Thickness is added only
  // across the line, so no column is added before x 4 or after x 9.
  g.Line(4, 4, 9, 6);    // wider than tall: rows above and below
  // Here each row has three pixels, centred on x 14 for y 3 and 4 and on x 15 from y 5. The middle
  // row lies exactly halfway and goes to the next column.
  g.Line(14, 3, 15, 7);  // taller than wide: columns left and right
  EXPECT_EQ(PixelArt(canvas, 0, 0, 20, 9),
            "..EE..EE..EE..EE..EE\n"
            "....................\n"
            "....................\n"
            "....EE.......EEE....\n"
            "E...EEEE.....EEE....\n"
            "E...EEEEEE....EEE...\n"
            "......EEEE....EEE...\n"
            "........EE....EEE...\n"
            "....................\n");
}

TEST_F(Primitives, CircleExtremesFollowTheAspect) {
  for (int r : {1, 2, 3, 10, 30, 45, 60, 90, 170}) {
    SCOPED_TRACE(r);
    g.ClearDevice();
    g.SetColor(15);
    g.Circle(320, 175, r);
    const int ry = VerticalRadius(r);
    // The limits start outside the canvas on the wrong side, so a circle that draws nothing fails
    // the comparisons below.
    int left = Canvas::kWidth, right = -1, top = Canvas::kHeight, bottom = -1;
    for (const auto& [x, y] : PixelsOf(15)) {
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      // Mirror images in both axes.
      EXPECT_EQ(canvas.Pixel(640 - x, y), 15);
      EXPECT_EQ(canvas.Pixel(x, 350 - y), 15);
    }
    EXPECT_EQ(left, 320 - r);
    EXPECT_EQ(right, 320 + r);
    EXPECT_EQ(top, 175 - ry);
    EXPECT_EQ(bottom, 175 + ry);
    for (auto [x, y] :
         {std::pair{320 - r, 175}, {320 + r, 175}, {320, 175 - ry}, {320, 175 + ry}}) {
      EXPECT_EQ(canvas.Pixel(x, y), 15) << x << "," << y;
    }
    // The outline is not filled, not even at radius 1, where its pixels surround the centre
    // directly.
    EXPECT_EQ(canvas.Pixel(320, 175), 0);
  }
}

TEST_F(Primitives, VerticalRadiusRoundsToTheNearest) {
  // The values fit three quarters of r with halves rounded up: 30 gives 22.5 and so 23, 45 gives
  // 33.75 and so 34, 90 gives 67.5 and so 68.
  struct Case {
    int r, ry;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {30, 23}, {45, 34}, {60, 45}, {80, 60}, {90, 68}};
  for (const Case& c : cases) EXPECT_EQ(VerticalRadius(c.r), c.ry) << c.r;
}

TEST_F(Primitives, SmallAndThickCircles) {
  g.SetColor(7);
  g.Circle(2, 2, 0);
  g.Circle(7, 2, 1);
  // Dotted lines begin with a gap of two pixels, so a circle of a single point would vanish if it
  // followed the same pattern.
  g.SetLineStyle(LineStyle::kDotted, Thickness::kNormal);
  g.Circle(12, 2, 0);  // a point is drawn whatever the style
  g.Circle(20, 2, -3);
  EXPECT_EQ(PixelArt(canvas, 0, 0, 14, 5),
            "..............\n"
            ".......7......\n"
            "..7...7.7...7.\n"
            ".......7......\n"
            "..............\n");
  // Thick: one more pixel out (and in) at every extreme.
  g.ClearDevice();
  g.SetColor(7);
  g.SetLineStyle(LineStyle::kSolid, Thickness::kThick);
  g.Circle(320, 175, 40);
  const int ry = VerticalRadius(40);
  // With radius 40 the left extreme is x 280, so the thick outline covers 279 to 281 there, and
  // 361 is one pixel beyond the right extreme. The two checks after the loop show that it grows by
  // one pixel only.
  for (auto [x, y] : {std::pair{279, 175},
                      {280, 175},
                      {281, 175},
                      {361, 175},
                      {320, 175 - ry - 1},
                      {320, 175 - ry + 1},
                      {320, 175 + ry + 1}}) {
    EXPECT_EQ(canvas.Pixel(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(canvas.Pixel(278, 175), 0);
  EXPECT_EQ(canvas.Pixel(320, 175 - ry - 2), 0);
}

// The polar chart with its dotted minimum-elevation ring, as the station panel draws it.
void DrawChartWithRing(Graphics& g, int ring_radius) {
  g.SetLineStyle(LineStyle::kSolid, Thickness::kThick);
  g.SetFillStyle(kSolidFill, 4);
  g.Bar(425, 4, 631, 166);
  g.SetColor(15);
  g.Rectangle(425, 4, 631, 166);
  g.SetLineStyle(LineStyle::kSolid, Thickness::kNormal);
  g.SetColor(0);
  for (int r : {90, 60, 45, 30, 1}) g.Circle(528, 85, r);
  // The cross ends on the outer circle: 528 - 90 is 438 and 528 + 90 is 618, while 85 - 68 is 17
  // and 85 + 68 is 153, with 68 the vertical radius for 90.
  g.Line(438, 85, 618, 85);
  g.Line(528, 17, 528, 153);
  // The ring is drawn last so that it lies over the chart. At radius 90 it follows the outer
  // circle, whose colour 0 shows through the gaps.
  g.SetLineStyle(LineStyle::kDotted, Thickness::kNormal);
  g.SetColor(14);
  g.Circle(528, 85, ring_radius);
}

TEST_F(Primitives, DottedRingOnTheChart) {
  struct Case {
    const char* golden;
    int radius;
  } cases[] = {{"gfx_ring_horizon", 90}, {"gfx_ring_80", 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    g.ClearDevice();
    DrawChartWithRing(g, c.radius);
    // The compared area, x 420 to 635 and y 0 to 170, holds the whole panel, including the pixel
    // that the thick border adds outside 425,4 and 631,166.
    EXPECT_TRUE(test::MatchesGolden(canvas, c.golden, 420, 0, 216, 171));
    // Every dot lies on the solid circle of that radius, and about half of it is dotted.
    const auto dots = PixelsOf(14);
    // The reference circle needs a canvas of its own, where any colour but 0 belongs to the
    // outline. It uses the default style, which is solid and thin.
    Canvas solid_canvas;
    Graphics solid(solid_canvas, {});
    solid.InitGraph(kEgaDriver, kEgaHighMode, "");
    solid.Circle(528, 85, c.radius);
    std::size_t outline = 0;
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) outline += solid_canvas.Pixel(x, y) != 0 ? 1 : 0;
    }
    for (const auto& [x, y] : dots) ASSERT_NE(solid_canvas.Pixel(x, y), 0) << x << "," << y;
    // Two pixels off and two on leave half of the outline. The chart uses colour 14 for nothing
    // but the ring, so dots holds exactly its pixels.
    EXPECT_EQ(dots.size(), outline / 2);
  }
}

// A background with every colour, to put images on.
void PaintPattern(Canvas& canvas) {
  // Neighbours in a row differ by 7 or 8 modulo 16, so a shift by one pixel shows at once. For
  // example (1,0) gets 7, and (5,0) gets 35 + 1 = 36, which is 4. The pixels are set on the canvas
  // directly, so viewport and drawing settings play no part.
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      canvas.SetPixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16));
    }
  }
}

TEST_F(Primitives, ExclusiveOrTwiceRestoresEverywhereEvenAtTheEdges) {
  PaintPattern(canvas);
  std::vector<std::uint8_t> marker(g.ImageSize(18, 20, 24, 28));
  // A white diagonal over the pattern, seven columns wide: rows 0 to 6 use x 18 to 24, and the
  // last two rows start again at 18 and 19.
  for (int y = 0; y < 9; ++y) canvas.SetPixel(18 + y % 7, 20 + y, 15);
  g.GetImage(18, 20, 24, 28, marker.data());
  std::vector<std::uint8_t> picture(g.ImageSize(0, 0, 20, 12));
  g.GetImage(100, 100, 120, 112, picture.data());  // an odd width: a part-filled last byte
  // Removes the diagonal, so that the reference copy below is the plain pattern.
  PaintPattern(canvas);
  const std::vector<std::uint8_t> before(canvas.Pixels(), canvas.Pixels() + 640 * 350);
  struct Place {
    // The places push the images over each edge and over corners. At x -20 the marker, 7 wide, is
    // entirely off the canvas, while the picture, 21 wide, shows only its last column at x 0.
    int x, y;
  } places[] = {{300, 200}, {0, 0}, {-3, -4}, {636, 345}, {-20, 100}, {635, -5}, {301, 17}};
  for (const std::vector<std::uint8_t>* image : {&marker, &picture}) {
    for (const Place& at : places) {
      SCOPED_TRACE(::testing::Message() << at.x << "," << at.y);
      g.PutImage(at.x, at.y, image->data(), PutMode::kXor);
      // Once: each pixel on the canvas is the exclusive-or of the two.
      const ImageExtent extent = ImageExtentOf(image->data());
      for (int row = 0; row < extent.height; ++row) {
        for (int column = 0; column < extent.width; ++column) {
          const int x = at.x + column;
          const int y = at.y + row;
          // The parts off the canvas have no pixel to compare.
          if (!Canvas::Contains(x, y)) continue;
          ASSERT_EQ(canvas.Pixel(x, y), before[static_cast<std::size_t>(y) * 640 + x] ^
                                            testing::ImagePixel(image->data(), column, row));
        }
      }
      g.PutImage(at.x, at.y, image->data(), PutMode::kXor);
      // The next place takes its expected values from before, so the canvas must match it again in
      // full.
      ASSERT_TRUE(std::equal(before.begin(), before.end(), canvas.Pixels()));
    }
  }
}

TEST_F(Primitives, ImagesAreClippedToTheViewport) {
  PaintPattern(canvas);
  std::vector<std::uint8_t> image(g.ImageSize(0, 0, 20, 9));
  g.GetImage(200, 100, 220, 109, image.data());
  PaintPattern(canvas);
  const std::vector<std::uint8_t> before(canvas.Pixels(), canvas.Pixels() + 640 * 350);
  // The viewport is x 13 to 27 and y 5 to 9. The image, 21 by 10 and put at screen position (9,2),
  // reaches x 29 and y 11, so it extends past the viewport on all four sides.
  g.SetViewport(13, 5, 27, 9, true);
  // Exclusive-or comes first because a second put takes it off again, which gives the copy pass
  // the untouched pattern. A copy could not be undone that way.
  for (PutMode mode : {PutMode::kXor, PutMode::kCopy}) {
    SCOPED_TRACE(static_cast<int>(mode));
    g.PutImage(-4, -3, image.data(), mode);  // image column c lands on screen x 9 + c
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        const int was = before[static_cast<std::size_t>(y) * 640 + x];
        const bool inside = x >= 13 && x <= 27 && y >= 5 && y <= 9;
        const int put = testing::ImagePixel(image.data(), x - 9, y - 2);
        const int want = !inside ? was : mode == PutMode::kXor ? was ^ put : put;
        ASSERT_EQ(canvas.Pixel(x, y), want) << x << "," << y;
      }
    }
    if (mode == PutMode::kXor) {
      g.PutImage(-4, -3, image.data(), mode);
      ASSERT_TRUE(std::equal(before.begin(), before.end(), canvas.Pixels()));
    }
  }
}

TEST_F(Primitives, ImageRoundTripAndSize) {
  // Both corners belong to the image: 24 - 18 + 1 is 7 wide and 28 - 20 + 1 is 9 high. The next
  // line passes the corners in reverse and expects the same size.
  EXPECT_EQ(g.ImageSize(18, 20, 24, 28), ImageBytes(7, 9));
  EXPECT_EQ(g.ImageSize(24, 28, 18, 20), ImageBytes(7, 9));
  EXPECT_EQ(g.ImageSize(0, 0, 639, 174), ImageBytes(640, 175));
  PaintPattern(canvas);
  std::vector<std::uint8_t> image(g.ImageSize(50, 60, 90, 80));
  g.GetImage(50, 60, 90, 80, image.data());
  const std::string original = PixelArt(canvas, 50, 60, 41, 21);
  g.ClearDevice();
  g.PutImage(200, 100, image.data(), PutMode::kCopy);
  EXPECT_EQ(PixelArt(canvas, 200, 100, 41, 21), original);
  // The image covers x 200 to 240 and y 100 to 120; these are the pixels diagonally outside its
  // first and last corner.
  EXPECT_EQ(PixelArt(canvas, 199, 99, 1, 1), ".\n");
  EXPECT_EQ(PixelArt(canvas, 241, 121, 1, 1), ".\n");
  // Copy puts colour 0 as well.
  g.SetFillStyle(kSolidFill, 15);
  g.Bar(0, 0, 639, 349);
  g.PutImage(200, 100, image.data(), PutMode::kCopy);
  EXPECT_EQ(PixelArt(canvas, 200, 100, 41, 21), original);
  // From a buffer of known size: drawn when whole, refused when its header asks for more.
  g.Bar(0, 0, 639, 349);
  g.PutImage(200, 100, std::span<const std::uint8_t>(image), PutMode::kCopy);
  EXPECT_EQ(PixelArt(canvas, 200, 100, 41, 21), original);
  EXPECT_EQ(g.GraphResult(), kOk);
  g.Bar(0, 0, 639, 349);
  // Taken after the bar, so that an unchanged value means the refused put did not touch the
  // canvas.
  const auto generation = canvas.Generation();
  g.PutImage(200, 100, std::span<const std::uint8_t>(image).first(image.size() - 1), PutMode::kXor);
  EXPECT_EQ(g.GraphResult(), kError);
  EXPECT_EQ(canvas.Generation(), generation);
}

TEST_F(Primitives, ViewportMovesAndClipsDrawing) {
  g.SetViewport(10, 5, 19, 9, true);
  EXPECT_EQ(g.GraphResult(), kOk);
  g.SetFillStyle(kSolidFill, 1);
  // On the screen this bar would be x 5 to 60 and y 0 to 6; the viewport keeps x 10 to 19 and y 5
  // to 6.
  g.Bar(-5, -5, 50, 1);
  g.SetColor(2);
  g.Line(-3, 3, 30, 3);
  g.PutPixel(0, 4, 3);
  g.PutPixel(10, 4, 3);  // outside: ignored
  EXPECT_EQ(canvas.Pixel(10, 9), 3);
  g.SetColor(5);
  // The centre is the last pixel of the viewport, (19,9) on the screen, so only the upper left
  // quarter of the circle appears.
  g.Circle(9, 4, 3);
  EXPECT_EQ(PixelArt(canvas, 8, 3, 14, 8),
            "..............\n"
            "..............\n"
            "..1111111111..\n"
            "..1111111111..\n"
            "..........55..\n"
            "..2222222522..\n"
            "..3.....5.....\n"
            "..............\n");
  // Without clipping, still relative to the viewport, but drawn beyond it.
  g.SetViewport(10, 5, 19, 9, false);
  // The same call that was ignored above now lands at 10 + 10, 5 + 4.
  g.PutPixel(10, 4, 3);
  EXPECT_EQ(canvas.Pixel(20, 9), 3);
  // Bad corners are refused and change nothing.
  for (auto [x1, y1, x2, y2] : {std::tuple{-1, 0, 10, 10},
                                {0, 0, 640, 10},
                                {0, 0, 10, 350},
                                {20, 0, 10, 10},
                                {0, 20, 10, 10}}) {
    // Unlike Bar, SetViewport does not swap reversed corners. The viewport stays the one set
    // before, with clipping still off.
    g.SetViewport(x1, y1, x2, y2, true);
    EXPECT_EQ(g.GraphResult(), kError);
    EXPECT_EQ(g.GetViewport(), (Viewport{10, 5, 19, 9, false}));
  }
  // The viewport cleared as the screens clear a panel: a bar of colour 0 over it.
  g.SetFillStyle(kSolidFill, 0);
  // With clipping off, the bar's own corners decide how far it reaches. The pixel at (20,9), one
  // column past the viewport, must survive.
  g.Bar(0, 0, 9, 4);
  EXPECT_EQ(PixelArt(canvas, 9, 4, 12, 7),
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "...........3\n"
            "............\n");
  g.ClearDevice();
  EXPECT_EQ(g.GetViewport(), Viewport{});
}

TEST_F(Primitives, ResultCodes) {
  // Mode 0 is refused for kEgaDriver but accepted with kDetect. Driver 1 is a valid number whose
  // hardware is not detected, whereas 11 and -5 are no drivers at all.
  struct Case {
    int driver, mode, result;
  } cases[] = {{kEgaDriver, kEgaHighMode, kOk},
               {kDetect, 0, kOk},
               {kEgaDriver, 0, kInvalidMode},
               {kEgaDriver, 2, kInvalidMode},
               {kHerculesDriver, 0, kNotDetected},
               {1, 0, kNotDetected},
               {11, 0, kInvalidDriver},
               {-5, 0, kInvalidDriver}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.driver << "/" << c.mode);
    Canvas fresh;
    // A fresh interface for each case keeps an earlier success from making Initialised true.
    Graphics h(fresh, {});
    h.InitGraph(c.driver, c.mode, "");
    EXPECT_EQ(h.GraphResult(), c.result);
    EXPECT_EQ(h.GraphResult(), kOk) << "reading resets";
    EXPECT_EQ(h.Initialised(), c.result == kOk);
  }
  EXPECT_EQ(g.RegisterDriver(Driver::kEgaVga), kEgaDriver);
  EXPECT_EQ(g.RegisterDriver(Driver::kHercules), kHerculesDriver);
  g.SetFillStyle(5, 3);
  EXPECT_EQ(g.GraphResult(), kError);
  g.SetLineStyle(static_cast<LineStyle>(4), Thickness::kNormal);
  EXPECT_EQ(g.GraphResult(), kError);
  g.SetLineStyle(LineStyle::kSolid, static_cast<Thickness>(2));
  EXPECT_EQ(g.GraphResult(), kError);
  g.SetGraphMode(0);
  EXPECT_EQ(g.GraphResult(), kInvalidMode);
  // The refused settings kept the defaults: a solid white bar, a thin solid line.
  g.Bar(0, 0, 0, 0);
  // Starts at x 2 so that the gap at x 1 separates it from the bar. A thick line would also fill
  // the row below, and a dotted one would begin with a gap.
  g.Line(2, 0, 4, 0);
  EXPECT_EQ(PixelArt(canvas, 0, 0, 6, 2), "F.FFF.\n......\n");
  EXPECT_EQ(ErrorMessage(kInvalidMode), "Invalid graphics mode for selected driver");
  EXPECT_EQ(ErrorMessage(kNotDetected), "Graphics hardware not detected");
}

TEST_F(Primitives, ModeSwitchesTellTheHostAndGraphModeStartsAfresh) {
  // The one entry comes from InitGraph in SetUp.
  EXPECT_EQ(modes, std::vector{ScreenMode::kGraphics});
  g.SetColor(3);
  g.SetLineStyle(LineStyle::kDotted, Thickness::kThick);
  g.SetViewport(100, 100, 200, 200, true);
  // Relative to the viewport, so this is (100,100) on the canvas.
  g.PutPixel(0, 0, 9);
  g.RestoreCrtMode();
  EXPECT_EQ(canvas.Pixel(100, 100), 9) << "the text mode leaves the canvas alone";
  g.SetGraphMode(kEgaHighMode);
  EXPECT_EQ(modes, (std::vector{ScreenMode::kGraphics, ScreenMode::kText, ScreenMode::kGraphics}));
  EXPECT_EQ(canvas.Pixel(100, 100), 0);
  EXPECT_EQ(g.GetViewport(), Viewport{});
  EXPECT_EQ(g.GetColor(), 15);
  // One line checks several defaults: it starts at the canvas origin, has colour 15, has no
  // leading gap as a dotted line would, and leaves the row below empty as a thick one would not.
  g.Line(0, 0, 3, 0);
  EXPECT_EQ(PixelArt(canvas, 0, 0, 5, 2), "FFFF.\n.....\n");
  g.CloseGraph();
  EXPECT_EQ(modes.back(), ScreenMode::kText);
  EXPECT_FALSE(g.Initialised());
  EXPECT_EQ(failures, 0);
  // After CloseGraph the call must report to the host and then return without drawing, since this
  // handler comes back.
  g.Line(0, 1, 3, 1);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(PixelArt(canvas, 0, 1, 5, 1), ".....\n");
}

TEST(GraphicsNotInitialised, DrawingEndsTheProgramWithTheMessageOnTheTextScreen) {
  struct Case {
    const char* name;
    void (*draw)(Graphics&);
  } cases[] = {
      {"bar", [](Graphics& g) { g.Bar(0, 0, 5, 5); }},
      {"clear", [](Graphics& g) { g.ClearDevice(); }},
      {"image",
       [](Graphics& g) {
         std::uint8_t image[16] = {};
         g.PutImage(0, 0, image, PutMode::kXor);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform p;
    // Sets the platform's mode without InitGraph, so the change back to text can be seen while the
    // graphics interface is still uninitialised.
    p.SetMode(ScreenMode::kGraphics);
    try {
      c.draw(p.graphics);
      ADD_FAILURE() << "drawing before initialisation must end the program";
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.exit_code, 1);
      EXPECT_TRUE(end.keep_text);
    }
    EXPECT_EQ(p.Mode(), ScreenMode::kText);
    EXPECT_TRUE(
        testing::ScreenOf(p.screen).Shows("BGI Error: Graphics not initialized (use 'InitGraph')"));
    // A count of 0 shows that the failure came before any change to the canvas.
    EXPECT_EQ(p.canvas.Generation(), 0U);
  }
}

TEST(GraphicsModes, ThePlatformFollowsTheInterface) {
  // Uses the callbacks that the platform itself supplies, where the fixture above only records the
  // modes.
  Platform p;
  p.graphics.InitGraph(kEgaDriver, kEgaHighMode, "");
  EXPECT_EQ(p.Mode(), ScreenMode::kGraphics);
  p.graphics.RestoreCrtMode();
  EXPECT_EQ(p.Mode(), ScreenMode::kText);
  p.graphics.SetGraphMode(kEgaHighMode);
  EXPECT_EQ(p.Mode(), ScreenMode::kGraphics);
  p.graphics.CloseGraph();
  EXPECT_EQ(p.Mode(), ScreenMode::kText);
}

}  // namespace
}  // namespace orb::platform::gfx
