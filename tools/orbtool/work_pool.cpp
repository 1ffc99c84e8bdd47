#include "work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orb::tools {

unsigned DefaultJobs() {
  return std::max(1u, std::thread::hardware_concurrency());
}

void RunTasks(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& task,
              const std::function<void(std::size_t)>& watch, std::chrono::milliseconds tick) {
  if (count == 0) return;
  const std::size_t threads = std::max<std::size_t>(1, std::min<std::size_t>(jobs, count));
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable ended;
  std::size_t running = threads;
  std::exception_ptr failure;
  auto work = [&] {
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) break;
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) break;
      try {
        task(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
        break;
      }
      finished.fetch_add(1, std::memory_order_relaxed);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    --running;
    ended.notify_all();
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  try {
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  } catch (...) {
    // No more threads to be had: the ones started finish the work.
    const std::lock_guard<std::mutex> lock(mutex);
    running -= threads - pool.size();
    if (pool.empty()) {
      running = 0;
      failure = std::current_exception();
    }
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
      ended.wait_for(lock, tick);
      if (running == 0) break;
      lock.unlock();
      watch(finished.load(std::memory_order_relaxed));
      lock.lock();
    }
  }
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
  watch(finished.load());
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
