// The canvas as a PNG picture: 640x350 (or any rectangle of it), an indexed PNG with the 16
// EGA colours as its palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"

namespace orb::platform::gfx {

// The EGA colour c as 0xRRGGBB.
std::uint32_t EgaRgb(int colour);

// The rectangle with top-left (x, y) of the canvas, encoded as a 4-bit palette PNG.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas, int x = 0, int y = 0,
                                    int width = Canvas::kWidth, int height = Canvas::kHeight);
// width x height colours 0-15, row by row, encoded the same way.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& pixels, int width,
                                    int height);

}  // namespace orb::platform::gfx
