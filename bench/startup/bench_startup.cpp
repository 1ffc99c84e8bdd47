// Start-up to the main menu, headless: in-process (the program object) and as a whole process
// (fork, exec, the main menu, exit), with the peak resident memory of that process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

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

}  // namespace

BENCHMARK_MAIN();
