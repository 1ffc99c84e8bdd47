// Start-up to the main menu, headless: in-process (the program object) and as a whole process
// (fork, exec, the main menu, exit), with the peak resident memory of that process. The closing
// lines give the whole process beside /bin/true, run in turn in the same rounds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/program.h"

namespace {

std::filesystem::path ScratchDir() {
  auto dir = std::filesystem::temp_directory_path() / ("orb21_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// The script is empty: the run ends with code 3 as soon as the main menu waits for a key.
void BM_StartupToMainMenuInProcess(benchmark::State& state) {
  const auto dir = ScratchDir();
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  for (auto _ : state) {
    orb::app::Program program;
    benchmark::DoNotOptimize(program.Run({"--display=headless", "--keys-text=", "--snap-dir=."}));
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToMainMenuInProcess)->Unit(benchmark::kMillisecond);

void BM_StartupToMainMenuProcess(benchmark::State& state) {
  const auto dir = ScratchDir();
  long peak_kb = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      execl(ORB21_EXE, "orb21", "--display=headless", "--keys-text=", "--snap-dir=.",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) state.SkipWithError("unexpected exit");
    peak_kb = std::max(peak_kb, usage.ru_maxrss);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak_kb) / 1024.0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToMainMenuProcess)->Unit(benchmark::kMillisecond);

// Wall time of one run of the program (its arguments after it), in ms; negative when it did not
// end as expected.
double RunMs(const std::filesystem::path& dir, const char* const* argv, int expected_exit) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == expected_exit ? ms : -1.0;
}

// Rounds of the headless start to the main menu and out beside /bin/true: the medians of each
// round's runs, taken in turn, and their ratio.
void CompareWithTrue(int rounds, int runs) {
  const auto dir = ScratchDir();
  const char* const orb21[] = {ORB21_EXE, "--display=headless", "--keys-text=", "--snap-dir=.",
                               nullptr};
  const char* const bin_true[] = {"/bin/true", nullptr};
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> program_ms, true_ms, ratios;
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> a, b;
    for (int run = 0; run < runs; ++run) {
      a.push_back(RunMs(dir, orb21, 3));
      b.push_back(RunMs(dir, bin_true, 0));
    }
    if (*std::min_element(a.begin(), a.end()) < 0 || *std::min_element(b.begin(), b.end()) < 0) {
      std::printf("headless start: a run failed\n");
      return;
    }
    program_ms.push_back(median(a));
    true_ms.push_back(median(b));
    ratios.push_back(program_ms.back() / true_ms.back());
  }
  std::filesystem::remove_all(dir);
  auto line = [](const char* what, std::vector<double> v, const char* unit) {
    std::sort(v.begin(), v.end());
    std::printf("  %-34s %7.2f / %7.2f / %7.2f %s\n", what, v.front(), v[v.size() / 2], v.back(),
                unit);
  };
  std::printf("\nheadless start to the main menu and out beside /bin/true, min / median / max of\n"
              "%d rounds (each the median of %d runs in turn):\n",
              rounds, runs);
  line("orb21 --display=headless", program_ms, "ms");
  line("/bin/true", true_ms, "ms");
  line("ratio (goal at most 2)", ratios, "");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CompareWithTrue(5, 40);
  return 0;
}
