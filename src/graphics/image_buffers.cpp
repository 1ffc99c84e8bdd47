#include <algorithm>

#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "platform/gfx/graphics.h"

namespace orb::graphics {

void ReserveImageBuffers(const platform::gfx::Graphics& gfx, GraphicsState& graphics) {
  const MapParameters& map = graphics.LargeMapTable[0];
  const int left = map.left;
  const int top = map.top;
  // Never more than the largest image the screen holds (a usable record never asks for more).
  const std::size_t size =
      std::min(gfx.ImageSize(left, top, left + map.width, top + map.height / 2),
               gfx.ImageSize(0, 0, platform::Canvas::kWidth - 1, platform::Canvas::kHeight - 1));
  ImageBufferPair& pair = graphics.ImageBuffers;
  pair.ImageBufferSize = size;
  for (std::size_t i = 0; i < 2; ++i) {
    pair.buffers[i].assign(size, 0);
    pair.spares[i].assign(size, 0);
    pair.whole[i] = false;
  }
  pair.held = PictureKind::kNone;
}

}  // namespace orb::graphics
