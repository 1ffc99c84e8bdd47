/*
 * Runs numbered tasks in batches on threads that outlive each batch, and draws a progress line.
 * Run publishes a batch under the mutex and wakes the threads, which claim indexes from an atomic
 * counter until none is left; the last to leave wakes Run again. The first exception waits in
 * failure_ for Run to rethrow it. The batch state is shared, so one Run must end before the next
 * begins.
 */
#include "work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orb::tools {

unsigned DefaultJobs() {
  return std::max(1u, std::thread::hardware_concurrency());
}

WorkPool::WorkPool(unsigned jobs) : jobs_(std::max(1u, jobs)) {}

// Adds only the threads a batch can use: with 8 jobs, 3 tasks start 3 threads and a later batch of
// 20 adds 5. Each gets the current batch_ by value before Run raises it; a thread reading it later
// could take the new batch for done, and busy_ would never reach 0.
void WorkPool::StartThreads(std::size_t wanted) {
  wanted = std::min(wanted, jobs_);
  if (no_more_threads_ || threads_.size() >= wanted) return;
  threads_.reserve(wanted);
  try {
    // Between batches: a new thread waits for the next one.
    while (threads_.size() < wanted) threads_.emplace_back([this, b = batch_] { Work(b); });
  } catch (...) {
    no_more_threads_ = true;  // the ones started do the work
  }
}

WorkPool::~WorkPool() {
  {
    // Set under the mutex so that a thread between testing its condition and falling asleep cannot
    // miss the wake-up.
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkPool::TakeTasks(const std::function<void(std::size_t)>& task, std::size_t count) {
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) return;
    // Each index goes to one thread. The counter runs past count, once per thread: 5 tasks on 3
    // threads leave it at 8.
    const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= count) return;
    try {
      task(i);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      stop_ = true;
      return;
    }
    finished_.fetch_add(1, std::memory_order_relaxed);
  }
}

void WorkPool::Work(std::size_t done_batch) {
  for (;;) {
    const std::function<void(std::size_t)>* task = nullptr;
    std::size_t count = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return closing_ || batch_ != done_batch; });
      if (closing_) return;
      done_batch = batch_;
      task = task_;
      count = count_;
    }
    TakeTasks(*task, count);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--busy_ == 0) ended_.notify_all();
  }
}

void WorkPool::Run(std::size_t count, const std::function<void(std::size_t)>& task,
                   const std::function<void(std::size_t)>& watch, std::chrono::milliseconds tick) {
  if (count == 0) return;
  // Reset without the lock: the previous Run returned only after every thread had left its batch.
  next_ = 0;
  finished_ = 0;
  stop_ = false;
  failure_ = nullptr;
  StartThreads(count);
  if (threads_.empty()) {
    TakeTasks(task, count);
  } else {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      count_ = count;
      // All threads count, even beyond the number of tasks; the surplus ones wake, find no index
      // and check out.
      busy_ = threads_.size();
      ++batch_;
    }
    wake_.notify_all();
    std::unique_lock<std::mutex> lock(mutex_);
    while (busy_ > 0) {
      ended_.wait_for(lock, tick);
      if (busy_ == 0 || !watch) continue;
      // Released while watch runs, so that threads can check out meanwhile.
      lock.unlock();
      try {
        watch(finished_.load(std::memory_order_relaxed));
      } catch (...) {
        // The tasks may use what the caller's unwinding is about to end: they stop first.
        stop_ = true;
        lock.lock();
        ended_.wait(lock, [&] { return busy_ == 0; });
        throw;
      }
      lock.lock();
    }
    task_ = nullptr;
  }
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (watch) watch(finished_.load());
}

void WorkPool::RunInBlocks(std::size_t count, std::size_t block,
                           const std::function<void(std::size_t, std::size_t)>& fn) {
  // Rounds up: 10 items in blocks of 4 give 3 tasks, 0-4, 4-8 and 8-10. The block size must be at
  // least 1.
  Run((count + block - 1) / block,
      [&](std::size_t b) { fn(b * block, std::min(count, (b + 1) * block)); });
}

ProgressBar::ProgressBar(std::ostream& out, bool enabled, std::size_t total, const char* what,
                         std::chrono::milliseconds delay)
    : out_(out),
      enabled_(enabled),
      total_(total),
      what_(what),
      start_(std::chrono::steady_clock::now()),
      delay_(delay) {}

void ProgressBar::Update(std::size_t done) {
  if (!enabled_ || total_ == 0) return;
  if (!shown_ && std::chrono::steady_clock::now() - start_ < delay_) return;
  constexpr std::size_t kWidth = 40;
  // Capped so that kWidth - filled cannot wrap when done exceeds total_; 30 of 120 fills 10 of the
  // 40 places.
  const std::size_t filled = std::min(kWidth, done * kWidth / total_);
  char line[160];
  std::snprintf(line, sizeof line, "\r[%s%s] %3zu%% %zu/%zu %s", std::string(filled, '#').c_str(),
                std::string(kWidth - filled, '.').c_str(), done * 100 / total_, done, total_,
                what_);
  out_ << line << std::flush;
  shown_ = true;
}

void ProgressBar::Finish() {
  if (!shown_) return;
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

}  // namespace orb::tools
