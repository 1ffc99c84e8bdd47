// orbtool passes over a whole made-up catalogue of 30 000 satellites for one day, read from a
// file of three-line element sets, on 1, 2, 4, 8 threads and one per core: wall time of the
// whole command (reading, searching, sorting, the CSV list), and at the end the speed-up of
// each against the one-thread run of the same process and its share of linear.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/record_codec.h"
#include "core/records.h"
#include "passes.h"
#include "support/element_catalogue.h"

namespace {

constexpr int kSatellites = 30000;

struct Files {
  std::filesystem::path dir;
  std::string elements, observers;
};

const Files& CatalogueFiles() {
  static const Files files = [] {
    Files f;
    f.dir = std::filesystem::temp_directory_path() /
            ("orb21_bench_passes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(f.dir);
    f.elements = (f.dir / "catalogue.tle").string();
    f.observers = (f.dir / "OBSERVER.DAT").string();
    std::ofstream(f.elements, std::ios::binary) << orb::testing::MadeUpElementSets(kSatellites);
    orb::core::ObserverRecord greenwich;
    greenwich.description = "Greenwich";
    greenwich.latitude_deg = 51.4769;
    greenwich.longitude_deg = 0.0015;
    greenwich.minimum_elevation_deg = 5.0;
    greenwich.height_m = 46.0;
    std::string error;
    if (!orb::core::SaveObserverTable(f.observers, orb::core::ObserverTable{greenwich}, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
    }
    return f;
  }();
  return files;
}

void BM_CataloguePasses(benchmark::State& state) {
  const Files& files = CatalogueFiles();
  const std::vector<std::string> args = {
      "--elements",   files.elements,
      "--observers",  files.observers,
      "--observer",   "Greenwich",
      "--start",      "2026-12-22T00:00:00",
      "--days",       "1",
      "--format=csv", "--jobs=" + std::to_string(state.range(0))};
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const int code = orb::tools::RunPasses(args, out, err);
    if (code != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    bytes = out.str().size();
  }
  state.counters["threads"] = static_cast<double>(state.range(0));
  state.counters["list_bytes"] = static_cast<double>(bytes);
}

// The usual table, then each thread count's speed-up against one thread (medians when
// --benchmark_repetitions asks for several).
class SpeedUpReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const int threads = static_cast<int>(run.counters.at("threads").value);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        median_s_[threads] = run.GetAdjustedRealTime();  // in the unit: seconds
      } else if (run.run_type == Run::RT_Iteration) {
        last_s_[threads] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::map<int, double>& s = median_s_.empty() ? last_s_ : median_s_;
    const auto one = s.find(1);
    if (one == s.end()) return;
    std::printf("\n%d satellites, one day (wall time; 1 thread %.2f s):\n", kSatellites,
                one->second);
    for (const auto& [threads, seconds] : s) {
      const double speed_up = one->second / seconds;
      std::printf("  %2d threads %7.2f s  speed-up %5.2f  %.2f of linear\n", threads, seconds,
                  speed_up, speed_up / threads);
    }
  }

 private:
  std::map<int, double> median_s_, last_s_;
};

}  // namespace

int main(int argc, char** argv) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> counts;
  for (int n : {1, 2, 4, 8}) {
    if (n < cores) counts.push_back(n);
  }
  counts.push_back(cores);
  for (int n : counts) {
    benchmark::RegisterBenchmark("BM_CataloguePasses", BM_CataloguePasses)
        ->Arg(n)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SpeedUpReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(CatalogueFiles().dir, ignored);
  return 0;
}
