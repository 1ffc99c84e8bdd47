/*
 * Fits the canvas into a terminal's pixel area and finds which parts of it changed between two
 * frames. ForCells fixes the picture's place and size, which the coordinate methods and Scale then
 * read. CanvasX and CanvasY map terminal pixels to canvas pixels; FirstTerminalX and
 * FirstTerminalY invert that with matching rounding, so the ends of a rectangle from ChangedRects
 * bound exactly the terminal pixels that show it.
 */
#include "platform/display/term_picture.h"

#include <algorithm>
#include <cstring>

namespace orb::platform {

PictureGeometry PictureGeometry::ForCells(int columns, int rows, int cell_width,
                                          int cell_height) {
  PictureGeometry g;
  // At least 1 each way, which keeps width and height above zero for the divisions in CanvasX and
  // CanvasY.
  g.area_width = std::max(1, columns * cell_width);
  g.area_height = std::max(1, rows * cell_height);
  // The EGA monitor showed the 640 x 350 pixels on a 4:3 screen.
  if (g.area_width * 3 >= g.area_height * 4) {
    // 80 x 25 cells of 8 x 14 come here (1920 >= 1400): height 350, width 1401 / 3 = 467, x 86.
    g.height = g.area_height;
    g.width = std::min(g.area_width, (g.area_height * 4 + 1) / 3);
  } else {
    g.width = g.area_width;
    g.height = std::min(g.area_height, (g.area_width * 3 + 2) / 4);
  }
  g.x = (g.area_width - g.width) / 2;
  g.y = (g.area_height - g.height) / 2;
  return g;
}

int PictureGeometry::CanvasX(int tx) const {
  const int dx = tx - x;
  if (dx < 0 || dx >= width) return -1;
  return (2 * dx + 1) * Canvas::kWidth / (2 * width);  // the pixel under its centre
}

int PictureGeometry::CanvasY(int ty) const {
  const int dy = ty - y;
  if (dy < 0 || dy >= height) return -1;
  return (2 * dy + 1) * Canvas::kHeight / (2 * height);
}

int PictureGeometry::FirstTerminalX(int cx) const {
  // The first dx with (2 dx + 1) kWidth / (2 width) >= cx.
  const int num = 2 * cx * width - Canvas::kWidth;
  // Rounds up. At width 467, cx 1 has num 294 and gives dx 1, which shows column 2; cx 2 gives dx
  // 1 too, so a change in column 1 alone maps to an empty range.
  return x + (num <= 0 ? 0 : (num + 2 * Canvas::kWidth - 1) / (2 * Canvas::kWidth));
}

int PictureGeometry::FirstTerminalY(int cy) const {
  const int num = 2 * cy * height - Canvas::kHeight;
  return y + (num <= 0 ? 0 : (num + 2 * Canvas::kHeight - 1) / (2 * Canvas::kHeight));
}

void PictureGeometry::Scale(const Canvas& canvas, int x0, int y0, int x1, int y1,
                            std::vector<std::uint8_t>& out) const {
  const int w = std::max(0, x1 - x0);
  const int h = std::max(0, y1 - y0);
  out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  // The canvas column of each terminal column, once for all rows.
  std::vector<int> columns(static_cast<std::size_t>(w));
  for (int i = 0; i < w; ++i) columns[static_cast<std::size_t>(i)] = CanvasX(x0 + i);
  for (int j = 0; j < h; ++j) {
    const int cy = CanvasY(y0 + j);
    // The row keeps the zeros from assign.
    if (cy < 0) continue;
    const std::uint8_t* source = canvas.Pixels() + static_cast<std::size_t>(cy) * Canvas::kWidth;
    std::uint8_t* row = out.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(w);
    for (int i = 0; i < w; ++i) {
      const int cx = columns[static_cast<std::size_t>(i)];
      if (cx >= 0) row[i] = source[cx];
    }
  }
}

std::vector<CanvasRect> ChangedRects(const std::uint8_t* now, const std::uint8_t* was, int gap) {
  std::vector<CanvasRect> rects;
  int last_changed = -1;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * Canvas::kWidth;
    const std::uint8_t* a = now + at;
    const std::uint8_t* b = was + at;
    // Only rows that differ get past here, which is what stops the two unbounded scans below.
    if (std::memcmp(a, b, Canvas::kWidth) == 0) continue;
    int first = 0;
    while (a[first] == b[first]) ++first;
    int last = Canvas::kWidth - 1;
    while (a[last] == b[last]) --last;
    // Measured from the last changed row: with gap 8, row 18 joins row 10, row 19 starts a new
    // rectangle.
    if (last_changed >= 0 && y - last_changed <= gap) {
      CanvasRect& r = rects.back();
      r.x0 = std::min(r.x0, first);
      r.x1 = std::max(r.x1, last + 1);
      r.y1 = y + 1;
    } else {
      rects.push_back({first, y, last + 1, y + 1});
    }
    last_changed = y;
  }
  return rects;
}

}  // namespace orb::platform
