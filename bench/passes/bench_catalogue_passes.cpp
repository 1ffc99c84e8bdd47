// orbtool passes over a whole made-up catalogue of 30 000 satellites for one day, read from a
// file of three-line element sets, on 1, 2, 4, 8 threads and one per core: wall time of the
// whole command (reading, searching, sorting, the CSV list written to a file as the command
// line's would be), and at the end the speed-up of each against the one-thread run of the same
// process and its share of linear, and the time of each step. With --benchmark_repetitions=N
// the figures are min, median and max of the N runs (--benchmark_enable_random_interleaving=true
// mixes the thread counts' runs, so a load that comes and goes falls on all of them).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "core/record_codec.h"
#include "core/records.h"
#include "passes.h"
#include "support/element_catalogue.h"

namespace {

constexpr int kSatellites = 30000;

struct Files {
  std::filesystem::path dir;
  std::string elements, observers, list;
};

const Files& CatalogueFiles() {
  static const Files files = [] {
    Files f;
    f.dir = std::filesystem::temp_directory_path() /
            ("orb21_bench_passes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(f.dir);
    f.elements = (f.dir / "catalogue.tle").string();
    f.observers = (f.dir / "OBSERVER.DAT").string();
    f.list = (f.dir / "passes.csv").string();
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

// The seconds of each step of every run, by thread count (the benchmark's runs are on one
// thread, one after the other).
std::map<int, std::map<std::string, std::vector<double>>>& StepSeconds() {
  static std::map<int, std::map<std::string, std::vector<double>>> seconds;
  return seconds;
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
  const std::vector<orb::tools::Argument> arguments =
      orb::tools::ReadArguments(args, orb::tools::kPassesOptions);
  for (auto _ : state) {
    // The list goes to a file, as the command line's does (orbtool passes ... > FILE).
    std::ofstream out(files.list, std::ios::binary | std::ios::trunc);
    std::ostringstream err;
    orb::tools::PassesPhases phases;
    const int code = orb::tools::PassesCommand(arguments, out, err, &phases);
    if (code != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    bytes = static_cast<std::size_t>(out.tellp());
    std::map<std::string, double> run;
    for (const auto& step : phases.steps) run[step.name] += step.seconds;
    for (const auto& [name, seconds] : run) {
      StepSeconds()[static_cast<int>(state.range(0))][name].push_back(seconds);
    }
  }
  state.counters["threads"] = static_cast<double>(state.range(0));
  state.counters["list_bytes"] = static_cast<double>(bytes);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The usual table, then each thread count's speed-up against one thread (min, median and max
// of the runs: the median's speed-up against the one-thread median, the fastest against the
// fastest, the slowest against the slowest) and the median of each step.
class SpeedUpReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const int threads = static_cast<int>(run.counters.at("threads").value);
      seconds_[threads].push_back(run.GetAdjustedRealTime());  // in the unit: seconds
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto one = seconds_.find(1);
    if (one == seconds_.end()) return;
    const auto [one_min, one_max] = std::minmax_element(one->second.begin(), one->second.end());
    const double one_median = Median(one->second);
    std::printf("\n%d satellites, one day, %zu runs each (wall time min/median/max; 1 thread "
                "%.2f/%.2f/%.2f s):\n",
                kSatellites, one->second.size(), *one_min, one_median, *one_max);
    std::printf("  threads   min    median  max s   speed-up min/median/max   of linear\n");
    for (const auto& [threads, runs] : seconds_) {
      const auto [least, most] = std::minmax_element(runs.begin(), runs.end());
      const double median = Median(runs);
      std::printf("  %3d     %5.2f  %5.2f  %5.2f     %5.2f %5.2f %5.2f        %.2f %.2f %.2f\n",
                  threads, *least, median, *most, *one_min / *least, one_median / median,
                  *one_max / *most, *one_min / *least / threads, one_median / median / threads,
                  *one_max / *most / threads);
    }
    std::printf("\nmedian seconds of each step:\n  threads");
    const char* const steps[] = {"read", "parse", "records", "search", "sort", "list", "write",
                                 "free"};
    for (const char* step : steps) std::printf(" %8s", step);
    std::printf("\n");
    for (const auto& [threads, by_step] : StepSeconds()) {
      std::printf("  %3d    ", threads);
      for (const char* step : steps) {
        const auto found = by_step.find(step);
        std::printf(" %8.4f", found == by_step.end() ? 0.0 : Median(found->second));
      }
      std::printf("\n");
    }
  }

 private:
  std::map<int, std::vector<double>> seconds_;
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
