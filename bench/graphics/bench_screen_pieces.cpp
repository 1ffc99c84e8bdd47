// Whole small-map layouts (screen frame, time bar, status panel, title box, station panel with
// its polar chart and minimum-elevation ring, objects panel with eight satellites) drawn into
// the canvas, per second: what every picture change of the graphics track costs before the map
// itself is put. The large-map layout (frame, time bar, banner, legend) beside it.

#include <benchmark/benchmark.h>

#include "graphics/screen_pieces.h"
#include "orbit/constants.h"

namespace {

using namespace orb;

struct Layout {
  Layout() {
    graphics::InitGraphics(platform);
    const char* names[] = {"ISS", "NOAA 19", "OSCAR 10", "HUBBLE", "AO-7", "MIR", "FO-29",
                           "SO-50"};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i].name = names[i];
    observer.description = "GREENWICH OBSERVATORY";
    observer.latitude_rad = 51.4779 * orbit::RadiansPerDegree;
    observer.minimum_elevation_rad = 10.0 * orbit::RadiansPerDegree;
    defaults.metric = 1;
    defaults.utc = 1;
  }
  graphics::PieceContext Context() { return {platform.graphics, colors, defaults}; }

  platform::Platform platform;
  ui::ColorSet colors;
  core::SystemDefaults defaults;
  graphics::TrackedSlots slots{};
  orbit::WorkingObserver observer;
};

void BM_SmallMapLayout(benchmark::State& state) {
  Layout layout;
  const graphics::PieceContext c = layout.Context();
  for (auto _ : state) {
    graphics::DrawScreenFrame(c);
    graphics::DrawTimeBar(c);
    graphics::DrawStatusPanel(c);
    graphics::DrawTitleBox(c);
    graphics::DrawStationPanel(c, layout.observer);
    graphics::DrawObjectsPanel(c, layout.slots);
    benchmark::DoNotOptimize(layout.platform.canvas.Pixels());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("layouts");
}
BENCHMARK(BM_SmallMapLayout);

void BM_LargeMapLayout(benchmark::State& state) {
  Layout layout;
  const graphics::PieceContext c = layout.Context();
  for (auto _ : state) {
    graphics::DrawScreenFrame(c);
    graphics::DrawTimeBar(c);
    graphics::DrawTitleBanner(c);
    graphics::DrawObjectsLegend(c, layout.slots);
    benchmark::DoNotOptimize(layout.platform.canvas.Pixels());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("layouts");
}
BENCHMARK(BM_LargeMapLayout);

}  // namespace

BENCHMARK_MAIN();
