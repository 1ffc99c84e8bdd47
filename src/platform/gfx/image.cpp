/*
 * Packs a canvas rectangle into the planar image layout and reads its extent back; ImageFits
 * checks a buffer's length against that extent.
 */
#include "platform/gfx/image.h"

#include <cstring>

namespace orb::platform::gfx {

ImageExtent ImageExtentOf(const std::uint8_t* image) {
  const int width_minus_1 = image[0] | (image[1] << 8);
  const int height_minus_1 = image[2] | (image[3] << 8);
  return {width_minus_1 + 1, height_minus_1 + 1};
}

void EncodeImage(const Canvas& canvas, int x, int y, int width, int height, std::uint8_t* out) {
  // Storing the extent less one lets 65536 fit in 16 bits; a width or height of 0 would wrap.
  const auto w1 = static_cast<unsigned>(width - 1);
  const auto h1 = static_cast<unsigned>(height - 1);
  out[0] = static_cast<std::uint8_t>(w1 & 0xFF);
  out[1] = static_cast<std::uint8_t>(w1 >> 8);
  out[2] = static_cast<std::uint8_t>(h1 & 0xFF);
  out[3] = static_cast<std::uint8_t>(h1 >> 8);
  const std::size_t plane_bytes = static_cast<std::size_t>((width + 7) / 8);
  std::uint8_t* row_out = out + kImageHeaderBytes;
  for (int row = 0; row < height; ++row, row_out += kPlanes * plane_bytes) {
    // The pixels are ORed in below, so the row must start at zero; colour 0 then needs no work.
    std::memset(row_out, 0, kPlanes * plane_bytes);
    for (int column = 0; column < width; ++column) {
      const std::uint8_t colour = canvas.Pixel(x + column, y + row);
      if (colour == 0) continue;
      const std::size_t byte = static_cast<std::size_t>(column / 8);
      const auto bit = static_cast<std::uint8_t>(0x80U >> (column % 8));
      // Colour 5 at column 10 sets bit 0x20 of byte 1 in planes 0 and 2.
      for (int plane = 0; plane < kPlanes; ++plane) {
        if ((colour >> plane) & 1U) row_out[static_cast<std::size_t>(plane) * plane_bytes + byte] |= bit;
      }
    }
  }
}

bool ImageFits(std::span<const std::uint8_t> image) {
  // Must come first, since ImageExtentOf reads four bytes unchecked. Surplus bytes after the image
  // are accepted.
  if (image.size() < kImageHeaderBytes) return false;
  const ImageExtent extent = ImageExtentOf(image.data());
  return image.size() >= ImageBytes(extent.width, extent.height);
}

}  // namespace orb::platform::gfx
