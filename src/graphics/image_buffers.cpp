/*
 * Sizes both image buffers and their spares to one byte count, taken from the upper half of large
 * map 0, and marks both buffers as holding no whole image yet.
 */
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "platform/gfx/graphics.h"

namespace orb::graphics {

void ReserveImageBuffers(const platform::gfx::Graphics& gfx, GraphicsState& graphics) {
  const MapParameters& map = graphics.LargeMapTable[0];
  const int left = map.left;
  const int top = map.top;
  const std::size_t size = gfx.ImageSize(left, top, left + map.width, top + map.height / 2);
  ImageBufferPair& pair = graphics.ImageBuffers;
  pair.ImageBufferSize = size;
  for (std::size_t i = 0; i < 2; ++i) {
    pair.buffers[i].assign(size, 0);
    pair.spares[i].assign(size, 0);
    pair.whole[i] = false;
  }
}

}  // namespace orb::graphics
