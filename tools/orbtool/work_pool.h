// A pool of worker threads for orbtool's long computations: tasks 0..count-1, each independent
// of the others, taken in turn by `jobs` threads, while the calling thread watches the count of
// finished ones (for a progress bar). The results go wherever each task puts them (a slot of
// its own index), so the outcome is the same whatever the number of threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>

namespace orb::tools {

// The number of threads when none is asked for: the machine's cores (at least 1).
unsigned DefaultJobs();

// Runs task(i) for every i below count on min(jobs, count) threads (at least 1), and calls
// watch(finished) about every tick on the calling thread until all have finished. A task that
// throws stops the others from starting new tasks; the first exception is thrown again here
// once every thread has ended.
void RunTasks(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& task,
              const std::function<void(std::size_t)>& watch,
              std::chrono::milliseconds tick = std::chrono::milliseconds(100));

// A progress bar on a terminal: nothing until the work has run for `delay`, then one line
// redrawn in place ("\r"), wiped again by Finish. Disabled, it writes nothing at all.
class ProgressBar {
 public:
  ProgressBar(std::ostream& out, bool enabled, std::size_t total, const char* what,
              std::chrono::milliseconds delay = std::chrono::seconds(1));
  void Update(std::size_t done);
  void Finish();

 private:
  std::ostream& out_;
  bool enabled_;
  bool shown_ = false;
  std::size_t total_;
  const char* what_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds delay_;
};

}  // namespace orb::tools
