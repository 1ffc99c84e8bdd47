// Map images over any bytes: loaded as a small map and as both halves of a large map, with a
// map description from the input too, and drawn with the observers.
#include "fuzz_support.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "platform/gfx/image.h"
#include "views/view_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  fuzz::EnterScratchDirectory();
  // Two bytes give large map 0's size (so the buffers' size), the next 62 the description of
  // map 1, the rest is the image file.
  constexpr std::size_t kHead = 2 + views::kMapParametersBytes;
  if (size < kHead) return 0;
  graphics::GraphicsState g;
  g.LargeMapTable[0].width = data[0];
  g.LargeMapTable[0].height = data[1];
  const graphics::MapParameters map = views::DecodeMapParameters(data + 2);
  g.SmallMapTable[1] = map;
  g.LargeMapTable[1] = map;
  g.LargeMapTable[1].name = "ANY";
  const char* files[] = {"MAP1.IMG", "MAP1.MGT", "MAP1.MGB"};
  for (const char* name : files) fuzz::WriteInput(name, data + kHead, size - kHead);
  fuzz::Session s;
  s.core.observers = {{.description = "A", .longitude_deg = 200.0, .latitude_deg = 10.0},
                      {.description = "B", .longitude_deg = -20.0, .latitude_deg = -45.0}};
  s.platform.graphics.InitGraph(platform::gfx::kEgaDriver, platform::gfx::kEgaHighMode, "");
  graphics::ReserveImageBuffers(s.platform.graphics, g);
  if (graphics::LoadSmallMap(s.core, g, 1)) {
    fuzz::Require(platform::gfx::ImageFits(g.ImageBuffers.buffers[0]), "a whole image");
  }
  graphics::ShowSmallMap(s.core, g, 10.0, 200.0);
  graphics::DisplaySwitches display{.large_map = true};
  if (graphics::LoadLargeMap(s.core, g, 1, display)) {
    fuzz::Require(platform::gfx::ImageFits(g.ImageBuffers.buffers[1]), "a whole lower half");
  }
  graphics::ShowLargeMap(s.core, g, -45.0, -20.0);
  for (const char* name : files) fuzz::Remove(name);
  return 0;
}
