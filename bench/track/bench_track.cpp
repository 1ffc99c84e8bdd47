// Fast-track steps per second of the text track, headless: the whole program runs the track in
// fast time for a simulated span with no key; each step is one computation, one screen update
// and one poll (10 simulated ms), so the span fixes the number of steps.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/program.h"
#include "track/track_fixture.h"

namespace {

constexpr int kSimulatedSeconds = 20;
constexpr int kStepsPerRun = kSimulatedSeconds * 100;

void BM_TextTrackFastSteps(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("orb21_bench_track_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  orb::testing::WriteCatalogues({orb::testing::LowOrbit("ISS")},
                                {orb::testing::Site("HOME", 0.1, 51.5, 0, -90, 20)});
  const std::string script = "--keys-text=\"t\" Down Enter Enter Enter Enter F2 wait=" +
                             std::to_string(kSimulatedSeconds) + "s Esc Esc \"q\"";
  for (auto _ : state) {
    orb::app::Program program;
    benchmark::DoNotOptimize(program.Run({"--display=headless", "--fast-pace=max", script}));
  }
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(kStepsPerRun) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TextTrackFastSteps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
