// The image capture layout: what capturing a screen rectangle produces, what putting an image
// takes, and what the map and globe image files hold.
//
//   bytes 0-1  width - 1, 16-bit little-endian
//   bytes 2-3  height - 1, 16-bit little-endian
//   then for each row, top to bottom, four bit planes (colour bit 0, 1, 2, 3), each
//   ceil(width / 8) bytes, leftmost pixel in the most significant bit; unused low bits of a
//   row's last byte are 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/canvas.h"

namespace orb::platform::gfx {

inline constexpr std::size_t kImageHeaderBytes = 4;
inline constexpr int kPlanes = 4;

constexpr std::size_t ImageRowBytes(int width) {
  return static_cast<std::size_t>(kPlanes) * static_cast<std::size_t>((width + 7) / 8);
}
// Bytes of an image of width x height pixels (both at least 1).
constexpr std::size_t ImageBytes(int width, int height) {
  return kImageHeaderBytes + static_cast<std::size_t>(height) * ImageRowBytes(width);
}

struct ImageExtent {
  int width = 0;   // pixels, 1..65536
  int height = 0;
};
// The extent written in an image's header (needs at least kImageHeaderBytes bytes).
ImageExtent ImageExtentOf(const std::uint8_t* image);

// Captures the canvas rectangle with top-left (x, y) and the given extent into out, which
// holds ImageBytes(width, height) bytes. Pixels outside the canvas capture as colour 0.
void EncodeImage(const Canvas& canvas, int x, int y, int width, int height, std::uint8_t* out);

// Whether image holds a whole image: its header and every row its extent needs.
bool ImageFits(std::span<const std::uint8_t> image);

}  // namespace orb::platform::gfx
