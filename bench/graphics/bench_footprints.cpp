// The cost of a footprint: the pixels of one circle (sampling, projection, thinning) on the
// small and large world maps and a close globe view laid out as the map directory's, for a low
// orbit and the geostationary one. A step with footprints on pays this once per satellite that
// moved, and two exclusive-or passes over the pixels.
#include <benchmark/benchmark.h>

#include "graphics/footprints.h"
#include "orbit/constants.h"
#include "orbit/projection.h"

namespace {

using orb::graphics::FootprintSurface;

orb::orbit::ProjectionView WorldMap(int left, int width, int height) {
  orb::orbit::ProjectionView v;
  v.left = static_cast<std::int16_t>(left);
  v.top = 4;
  v.x_offset = 1;
  v.y_offset = 1;
  v.area_width = static_cast<std::int16_t>(width - 2);
  v.area_height = static_cast<std::int16_t>(height - 2);
  v.west_edge_deg = 180.0;
  v.east_edge_deg = -180.0;
  v.north_edge_deg = 80.0;
  v.south_edge_deg = -80.0;
  v.map_scale = (height - 2) / (2 * orb::orbit::MercatorOrdinate(80.0));
  return v;
}

orb::orbit::ProjectionView CloseGlobe() {
  orb::orbit::ProjectionView v;
  v.left = 4;
  v.top = 4;
  v.width = 598;
  v.height = 300;
  v.centre_x = 303;
  v.centre_y = 154;
  v.globe_scale_km_per_px = orb::orbit::kEarthRadiusKm / 166.0;
  return v;
}

// range(0): 0 small map, 1 large map, 2 close globe; range(1): altitude in km.
void BM_FootprintPixels(benchmark::State& state) {
  const orb::orbit::ProjectionView view = state.range(0) == 0   ? WorldMap(4, 416, 206)
                                          : state.range(0) == 1 ? WorldMap(4, 598, 300)
                                                                : CloseGlobe();
  const FootprintSurface surface =
      state.range(0) == 2 ? FootprintSurface::kGlobe : FootprintSurface::kMap;
  const double psi =
      orb::graphics::FootprintCentralAngle(static_cast<double>(state.range(1)), 0.0);
  double lon = 0.0;
  std::size_t pixels = 0;
  for (auto _ : state) {
    lon += 0.07;  // a moving satellite: nothing to reuse
    if (lon > 60) lon = -60;
    const auto p = orb::graphics::FootprintPixels(view, surface, 40.0, lon, psi);
    pixels = p.size();
    benchmark::DoNotOptimize(p.data());
  }
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_FootprintPixels)
    ->ArgsProduct({{0, 1, 2}, {420, 35786}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
