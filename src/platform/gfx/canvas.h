// The 640x350 graphics screen: one byte per pixel holding an EGA colour 0-15, row by row from
// the top left. The drawing primitives write into it; a display shows it in graphics mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orb::platform {

// Text: the 80x25 cells. Graphics: the 640x350 canvas (the text screen stays underneath and
// comes back unchanged when the mode returns to text).
enum class ScreenMode { kText, kGraphics };

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kColours = 16;

  Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0) {}

  static constexpr bool Contains(int x, int y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
  }
  // 0 outside the canvas.
  std::uint8_t Pixel(int x, int y) const {
    return Contains(x, y) ? pixels_[Index(x, y)] : std::uint8_t{0};
  }
  // Ignored outside the canvas; the colour is taken modulo 16. A pixel that already has the
  // colour is no change.
  void SetPixel(int x, int y, std::uint8_t colour) {
    if (!Contains(x, y)) return;
    std::uint8_t& pixel = pixels_[Index(x, y)];
    colour &= kColours - 1;
    if (pixel == colour) return;
    pixel = colour;
    ++generation_;
  }

  // Row y starts at Pixels() + y * kWidth. Whoever writes through Pixels() calls Touch().
  std::uint8_t* Pixels() { return pixels_.data(); }
  const std::uint8_t* Pixels() const { return pixels_.data(); }

  // Incremented on every change, so the platform can tell whether there is anything to show.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  static constexpr std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
  }

  std::vector<std::uint8_t> pixels_;
  std::uint64_t generation_ = 0;
};

}  // namespace orb::platform
