// A map picture change: reading a small map's image file into the buffers (the set-up's map
// choice, the automatic map choice), and drawing it with the station and a full observer
// catalogue (every change of view and F5). Buffers as a large map 0 of 600 x 300 pixels sizes
// them (601 x 151 pixels, 45 908 bytes).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/core.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "platform/gfx/image.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

using namespace orb;

struct MapBench {
  MapBench() {
    char pattern[] = "/tmp/orb21_bench_maps_XXXXXX";
    dir = ::mkdtemp(pattern);
    core.defaults.map_path = dir.string() + "/";
    graphics::MapParameters map;
    map.name = "WORLD";
    map.top = 10, map.left = 10, map.width = 600, map.height = 300;
    map.area_width = 600, map.area_height = 150;
    map.west_deg = 180, map.east_deg = -180, map.north_deg = 75, map.south_deg = -75;
    map.scale_px = 40.0;
    state.LargeMapTable[0] = map;
    state.SmallMapTable[1] = map;
    platform.graphics.InitGraph(platform::gfx::kEgaDriver, platform::gfx::kEgaHighMode, "");
    graphics::ReserveImageBuffers(platform.graphics, state);
    // A striped picture of the buffer's own extent, as the map maker writes them.
    for (int y = 0; y < 151; ++y) {
      for (int x = 0; x < 601; ++x)
        platform.canvas.SetPixel(x, y, static_cast<std::uint8_t>((x / 7 + y / 5) % 16));
    }
    std::vector<std::uint8_t> image(state.ImageBuffers.ImageBufferSize);
    platform::gfx::EncodeImage(platform.canvas, 0, 0, 601, 151, image.data());
    image.resize((image.size() + 127) / 128 * 128, 0);
    std::ofstream(dir / "MAP1.IMG", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    for (int i = 0; i < 100; ++i) {
      core.observers.push_back({.description = "SITE",
                                .longitude_deg = -170.0 + 3.4 * i,
                                .latitude_deg = -60.0 + 1.2 * i});
    }
  }
  ~MapBench() { std::filesystem::remove_all(dir); }

  platform::Platform platform;
  ui::Ui ui{platform};
  core::Core core{ui};
  graphics::GraphicsState state;
  std::filesystem::path dir;
};

void BM_LoadSmallMap(benchmark::State& s) {
  MapBench bench;
  for (auto _ : s) {
    if (!graphics::LoadSmallMap(bench.core, bench.state, 1)) s.SkipWithError("load failed");
    benchmark::DoNotOptimize(bench.state.ImageBuffers.buffers[0].data());
  }
  s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations()) *
                      static_cast<std::int64_t>(bench.state.ImageBuffers.ImageBufferSize));
}
BENCHMARK(BM_LoadSmallMap);

void BM_ShowSmallMap(benchmark::State& s) {
  MapBench bench;
  graphics::LoadSmallMap(bench.core, bench.state, 1);
  for (auto _ : s) {
    graphics::ShowSmallMap(bench.core, bench.state, 51.5, 0.1);
    benchmark::DoNotOptimize(bench.platform.canvas.Pixels());
  }
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_ShowSmallMap);

}  // namespace

BENCHMARK_MAIN();
