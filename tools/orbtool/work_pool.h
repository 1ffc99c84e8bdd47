// A pool of worker threads for orbtool's long computations: tasks 0..count-1, each independent
// of the others, taken in turn by `jobs` threads, while the calling thread watches the count of
// finished ones (for a progress bar). The results go wherever each task puts them (a slot of
// its own index), so the outcome is the same whatever the number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace orb::tools {

// The number of threads when none is asked for: the machine's cores (at least 1).
unsigned DefaultJobs();

// Threads kept for one batch of tasks after another (starting threads anew for each of the
// many short batches of a command would cost more than some of the batches).
class WorkPool {
 public:
  // At most `jobs` threads (at least 1), started when a batch has tasks for them; when the
  // system gives fewer, the ones it gives do the work, and when it gives none, the calling
  // thread does.
  explicit WorkPool(unsigned jobs);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Runs task(i) for every i below count on the threads, and calls watch(finished) about every
  // tick on the calling thread until all have finished, and once at the end. A task that throws
  // stops the others from starting new tasks; the first exception is thrown again here once
  // every thread has left the batch. Not to be called from the pool's own tasks.
  void Run(std::size_t count, const std::function<void(std::size_t)>& task,
           const std::function<void(std::size_t)>& watch = {},
           std::chrono::milliseconds tick = std::chrono::milliseconds(100));
  // fn(begin, end) for the blocks of `block` items (the last one maybe fewer) of 0..count-1,
  // each block a task.
  void RunInBlocks(std::size_t count, std::size_t block,
                   const std::function<void(std::size_t, std::size_t)>& fn);
  // The most threads the pool runs.
  std::size_t Jobs() const { return jobs_; }

 private:
  void StartThreads(std::size_t wanted);
  void Work(std::size_t done_batch);
  void TakeTasks(const std::function<void(std::size_t)>& task, std::size_t count);

  std::size_t jobs_;
  bool no_more_threads_ = false;  // the system gave no more
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;   // a batch to run, or the end
  std::condition_variable ended_;  // every thread has left the batch
  // The batch, set under the mutex before the threads are woken.
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::size_t batch_ = 0;  // the number of the batch, so that each thread takes each once
  std::size_t busy_ = 0;   // threads still in the batch
  bool closing_ = false;
  std::exception_ptr failure_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> finished_{0};
  std::atomic<bool> stop_{false};
};

// Sorts the count items by less on the pool: a part for each thread sorted at once, then the
// parts merged pairwise (into a second buffer, which items may end up being). With an order
// without ties the outcome is the one of std::sort.
template <typename T, typename Less>
void SortOnPool(std::unique_ptr<T[]>& items, std::size_t count, WorkPool& pool, Less less) {
  constexpr std::size_t kLeastPart = 4096;  // smaller parts cost more to hand out than they save
  const std::size_t parts = std::max<std::size_t>(1, std::min(pool.Jobs(), count / kLeastPart));
  if (parts == 1) {
    std::sort(items.get(), items.get() + count, less);
    return;
  }
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t p = 0; p <= parts; ++p) bounds[p] = count * p / parts;
  const auto at = [](std::unique_ptr<T[]>& v, std::size_t i) { return v.get() + i; };
  pool.Run(parts,
           [&](std::size_t p) { std::sort(at(items, bounds[p]), at(items, bounds[p + 1]), less); });
  // Each round merges neighbouring parts two by two into the other buffer.
  auto other = std::make_unique_for_overwrite<T[]>(count);
  while (bounds.size() > 2) {
    const std::size_t pairs = bounds.size() / 2;  // the last part alone is copied on
    pool.Run(pairs, [&](std::size_t q) {
      const std::size_t begin = bounds[2 * q];
      const std::size_t middle = bounds[std::min(2 * q + 1, bounds.size() - 1)];
      const std::size_t end = bounds[std::min(2 * q + 2, bounds.size() - 1)];
      std::merge(at(items, begin), at(items, middle), at(items, middle), at(items, end),
                 at(other, begin), less);
    });
    std::vector<std::size_t> merged;
    for (std::size_t b = 0; b < bounds.size(); b += 2) merged.push_back(bounds[b]);
    if (merged.back() != bounds.back()) merged.push_back(bounds.back());
    bounds = std::move(merged);
    items.swap(other);
  }
}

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
