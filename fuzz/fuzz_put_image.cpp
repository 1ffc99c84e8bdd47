// Putting any image (map and globe files are read straight into image buffers) at any place:
// bytes 0-1 and 2-3 are x and y (16-bit little-endian, signed), the rest the image, taken only
// when it holds every row its header asks for, as the loaders check. Exclusive-or twice leaves
// the canvas as it was; a copy changes nothing outside the image's rectangle.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_require.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/image.h"
#include "support/image_pixel.h"

using namespace orb::platform;
using namespace orb::platform::gfx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int x = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const int y = static_cast<std::int16_t>(data[2] | data[3] << 8);
  const std::span<const std::uint8_t> image(data + 4, size - 4);
  if (!ImageFits(image)) return 0;
  const std::vector<std::uint8_t> bytes(image.begin(), image.end());

  // One canvas and one background for the whole run: 224 KB per input would dominate.
  static Canvas canvas;
  static const std::vector<std::uint8_t> background = [] {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<std::uint8_t>(((i % Canvas::kWidth) ^ (i / Canvas::kWidth)) & 15);
    }
    return pixels;
  }();
  Graphics g(canvas, {});
  g.InitGraph(kEgaDriver, kEgaHighMode, "");
  std::memcpy(canvas.Pixels(), background.data(), background.size());
  g.PutImage(x, y, bytes.data(), PutMode::kXor);
  g.PutImage(x, y, bytes.data(), PutMode::kXor);
  orb::fuzz::Require(std::memcmp(background.data(), canvas.Pixels(), background.size()) == 0,
                     "exclusive-or twice restores the canvas");
  g.PutImage(x, y, bytes.data(), PutMode::kCopy);
  std::vector<std::uint8_t> want = background;
  const ImageExtent extent = ImageExtentOf(bytes.data());
  for (int row = 0; row < extent.height; ++row) {
    for (int column = 0; column < extent.width; ++column) {
      if (!Canvas::Contains(x + column, y + row)) continue;
      const auto at = static_cast<std::size_t>(y + row) * Canvas::kWidth +
                      static_cast<std::size_t>(x + column);
      want[at] = orb::testing::ImagePixel(bytes.data(), column, row);
    }
  }
  orb::fuzz::Require(std::memcmp(want.data(), canvas.Pixels(), want.size()) == 0,
                     "a copy puts exactly the image, clipped to the canvas");
  return 0;
}
