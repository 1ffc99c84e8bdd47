// Fast-track steps per second of the graphics track with eight satellites on the small map,
// headless: the whole program runs the track in fast time for a simulated span with no key;
// each step is eight computations, the data rows, chart and map markers and tracks, the date
// fields and one poll (10 simulated ms), so the span fixes the number of steps.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/program.h"
#include "core/record_codec.h"
#include "graphics/track_maps.h"
#include "support/records.h"

namespace {

constexpr int kSimulatedSeconds = 100;
constexpr int kStepsPerRun = kSimulatedSeconds * 100;

// state.range(0): the observer's minimum elevation in degrees. At 0 a satellite shows its
// tracking values only while above the horizon, as an observer sees it; at -90 all eight are
// always "in view", every field of every row changing at every step (the worst case).
void BM_GraphicsTrackFastSteps(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("orb21_bench_gtrack_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  orb::testing::WriteTrackMaps(orb::testing::TwoRegions());
  std::vector<orb::core::ObjectRecord> satellites;
  orb::core::SystemDefaults defaults = orb::core::FactorySystemDefaults();
  for (int i = 0; i < 8; ++i) {
    orb::core::ObjectRecord s = orb::testing::LowOrbit("SAT" + std::to_string(i + 1));
    s.mean_anomaly_deg = 45.0 * i;
    s.right_ascension_deg = 20.0 * i;
    satellites.push_back(s);
    defaults.default_satellites[static_cast<std::size_t>(i)] = s.name;
  }
  orb::testing::WriteCatalogues(
      satellites,
      {orb::testing::Site("HOME", 0.1, 51.5, 0, static_cast<double>(state.range(0)), 20)});
  orb::testing::WriteSettings(defaults);
  const std::string script = "--keys-text=\"t\" Enter Enter Enter Enter Enter F2 wait=" +
                             std::to_string(kSimulatedSeconds) + "s Esc Esc \"q\"";
  for (auto _ : state) {
    orb::app::Program program;
    benchmark::DoNotOptimize(program.Run({"--display=headless", "--fast-pace=max", script}));
  }
  state.counters["steps_per_s"] = benchmark::Counter(
      static_cast<double>(kStepsPerRun) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GraphicsTrackFastSteps)->Arg(0)->Arg(-90)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
