// The Bresenham walk every one-pixel line of the system takes, ends included, so that lines
// drawn by the interface, strokes of the cached glyphs and the map maker's coastlines land on
// the same pixels.
#pragma once

#include <cstdlib>

namespace orb::platform::gfx {

// Calls visit(x, y, step) for each pixel from (x1, y1) to (x2, y2), step 0 at the start.
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, Visit&& visit) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (unsigned step = 0;; ++step) {
    visit(x1, y1, step);
    if (x1 == x2 && y1 == y2) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

}  // namespace orb::platform::gfx
