#include "platform/gfx/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orb::platform {
namespace {

// A copy has the pixels of the canvas it was taken from, and both go on apart.
TEST(Canvas, CopiesHaveTheirOwnPixels) {
  Canvas canvas;
  canvas.SetPixel(10, 20, 5);
  Canvas copy = canvas;
  EXPECT_EQ(copy.Pixel(10, 20), 5);
  copy.SetPixel(10, 20, 9);
  EXPECT_EQ(canvas.Pixel(10, 20), 5);
  canvas = copy;
  EXPECT_EQ(canvas.Pixel(10, 20), 9);
  EXPECT_FALSE(canvas.KnownClear());
  const Canvas fresh;
  EXPECT_TRUE(fresh.KnownClear());
  for (int y = 0; y < Canvas::kHeight; y += 7) {
    for (int x = 0; x < Canvas::kWidth; x += 13) ASSERT_EQ(fresh.Pixel(x, y), 0);
  }
}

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

// The texts drawn come back oldest first; a new text replaces those its box overlaps, and past
// kMaxTextRuns the oldest goes.
TEST(Canvas, TextRunsOldestFirstReplacedWhereANewOneOverlaps) {
  Canvas canvas;
  auto run = [](int x0, int y0, int x1, int y1, const std::string& text) {
    TextRun r;
    r.x0 = x0;
    r.y0 = y0;
    r.x1 = x1;
    r.y1 = y1;
    r.text = text;
    return r;
  };
  auto texts = [&] {
    std::vector<std::string> out;
    for (const TextRun& r : canvas.TextRuns()) out.push_back(r.text);
    return out;
  };
  canvas.AddTextRun(run(0, 0, 10, 9, "A"));
  canvas.AddTextRun(run(20, 0, 30, 9, "B"));
  canvas.AddTextRun(run(40, 0, 50, 9, "C"));
  canvas.AddTextRun(run(60, 0, 70, 9, "D"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "B", "C", "D"}));
  canvas.AddTextRun(run(5, 5, 25, 12, "E"));  // over A and B
  EXPECT_EQ(texts(), (std::vector<std::string>{"C", "D", "E"}));
  canvas.AddTextRun(run(10, 0, 20, 9, "F"));  // touches E's box only: ends are exclusive
  EXPECT_EQ(texts(), (std::vector<std::string>{"C", "D", "F"}));
  canvas.AddTextRun(run(40, 0, 50, 9, "G"));  // C again, in the same place
  EXPECT_EQ(texts(), (std::vector<std::string>{"D", "F", "G"}));
  for (std::size_t i = 0; i < Canvas::kMaxTextRuns + 2; ++i) {
    const int y = 20 + static_cast<int>(i);
    canvas.AddTextRun(run(0, y, 10, y + 1, "n" + std::to_string(i)));
  }
  const std::vector<std::string> all = texts();
  ASSERT_EQ(all.size(), Canvas::kMaxTextRuns);
  EXPECT_EQ(all.front(), "n2") << "D, F, G, n0 and n1 went, oldest first";
  EXPECT_EQ(all.back(), "n" + std::to_string(Canvas::kMaxTextRuns + 1));
  EXPECT_EQ(all[1], "n3");
}

}  // namespace
}  // namespace orb::platform
