// The map maker's run: reading the land topology, filling the land grid, and drawing and
// writing the whole map directory (24 records, 32 images).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "land_data.h"
#include "land_mask.h"
#include "map_directory.h"

namespace {

using namespace orb::mapmaker;

// Reads the land file on the first call and keeps it in a static, so the fill and write benchmarks
// share one copy and fetch it before their timed loops. A failed read aborts the program.
const LandData& Land() {
  static const LandData land = [] {
    LandData l;
    std::string error;
    if (!ReadLandFile(ORB21_LAND_JSON, l, error)) std::abort();
    return l;
  }();
  return land;
}

void BM_ReadLandTopology(benchmark::State& state) {
  // Each pass starts from an empty LandData and error text, so nothing read earlier carries over.
  for (auto _ : state) {
    LandData land;
    std::string error;
    benchmark::DoNotOptimize(ReadLandFile(ORB21_LAND_JSON, land, error));
  }
}
BENCHMARK(BM_ReadLandTopology)->Unit(benchmark::kMillisecond);

void BM_FillLandMask(benchmark::State& state) {
  const LandData& land = Land();
  for (auto _ : state) {
    const LandMask mask(land.rings, 0.05);
    // One query keeps the finished grid in use, so the compiler cannot drop its construction.
    benchmark::DoNotOptimize(mask.IsLand(0.0, 0.0));
  }
}
BENCHMARK(BM_FillLandMask)->Unit(benchmark::kMillisecond);

void BM_WriteMapDirectory(benchmark::State& state) {
  const LandData& land = Land();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orb21-bench-maps";
  MapDirectoryReport report;
  for (auto _ : state) {
    std::string error;
    // A failed write reports its text and leaves the loop, and the directory is still removed
    // below.
    if (!WriteMapDirectory(dir.string(), StandardLayout(), land, report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(report.bytes);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteMapDirectory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
