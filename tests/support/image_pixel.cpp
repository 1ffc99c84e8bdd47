/*
 * Gathers a pixel's colour from bits spread over planes: each row stores one run of bytes per
 * plane, with the leftmost pixel in the top bit.
 */
#include "support/image_pixel.h"

#include <cstddef>

#include "platform/gfx/image.h"

namespace orb::testing {

namespace gfx = platform::gfx;

std::uint8_t ImagePixel(const std::uint8_t* image, int column, int row) {
  const gfx::ImageExtent extent = gfx::ImageExtentOf(image);
  if (column < 0 || row < 0 || column >= extent.width || row >= extent.height) return 0;
  // Rounds up to whole bytes: a width of 10 takes 2.
  const std::size_t plane_bytes = static_cast<std::size_t>((extent.width + 7) / 8);
  const std::uint8_t* row_in = image + gfx::kImageHeaderBytes +
                               static_cast<std::size_t>(row) * gfx::kPlanes * plane_bytes;
  // Column 10 is in byte 1 under mask 0x20.
  const std::size_t byte = static_cast<std::size_t>(column / 8);
  const unsigned bit = 0x80U >> (column % 8);
  std::uint8_t colour = 0;
  // Plane p supplies bit p: planes 0 and 2 set give colour 5.
  for (int plane = 0; plane < gfx::kPlanes; ++plane) {
    if (row_in[static_cast<std::size_t>(plane) * plane_bytes + byte] & bit) {
      colour = static_cast<std::uint8_t>(colour | (1U << plane));
    }
  }
  return colour;
}

}  // namespace orb::testing
