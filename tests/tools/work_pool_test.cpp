// The thread pool of orbtool's long commands: batches after batches, failures, the sort.
#include "work_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orb::tools {
namespace {

// Drives one pool per thread count through batches, block runs and sorts, and checks each result
// against what a single thread would give. The tasks write to locals captured by reference, and
// the checks read them as soon as the call returns, so a call must not return while its tasks
// still run. The pool is reused between calls, so state left over from one batch would show in the
// next.
TEST(WorkPool, EveryTaskOfEveryBatchRunsOnce) {
  for (const unsigned jobs : {1u, 3u, 8u}) {
    WorkPool pool(jobs);
    // Batches of fewer tasks than threads, and of many more.
    for (const std::size_t count : {1u, 2u, 5u, 1000u, 0u, 7u, 20000u}) {
      std::vector<std::atomic<int>> runs(count);
      // Stays 0 for the empty batch, so the check below holds there whether or not the watcher is
      // called.
      std::size_t last_watched = 0;
      pool.Run(
          count, [&](std::size_t i) { runs[i].fetch_add(1); },
          [&](std::size_t finished) { last_watched = finished; });
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(runs[i].load(), 1) << "task " << i << " of " << count << ", " << jobs << " jobs";
      }
      EXPECT_EQ(last_watched, count);
    }
    std::vector<int> covered(1001);
    // 1001 is 15 blocks of 64 and a last one of 41. Plain ints suffice because no two blocks may
    // share an index; a gap or an overlap lowers the count of ones.
    pool.RunInBlocks(covered.size(), 64, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) ++covered[i];
    });
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 1001);
  }
}

TEST(WorkPool, AFailingTaskIsThrownAgainAndThePoolGoesOn) {
  WorkPool pool(4);
  std::atomic<int> started{0};
  EXPECT_THROW(pool.Run(10000,
                        [&](std::size_t i) {
                          started.fetch_add(1);
                          if (i == 10) throw std::runtime_error("task 10");
                          // Slow tasks: all of them would take seconds.
                          if (i > 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }),
               std::runtime_error);
  EXPECT_LT(started.load(), 10000);  // the others stopped taking tasks
  std::atomic<int> runs{0};
  pool.Run(50, [&](std::size_t) { runs.fetch_add(1); });
  EXPECT_EQ(runs.load(), 50);
}

TEST(WorkPool, SortOnThePoolSortsAsOneThreadDoes) {
  struct Item {
    int key;
    std::size_t place;
  };
  const auto less = [](const Item& a, const Item& b) {
    // Ties fall back to the unique place, so only one order is correct and comparing places alone
    // proves it.
    return a.key < b.key || (a.key == b.key && a.place < b.place);
  };
  std::mt19937 random(7);
  for (const unsigned jobs : {1u, 2u, 3u, 5u, 8u}) {
    WorkPool pool(jobs);
    for (const std::size_t count : {0u, 1u, 100u, 4096u * 3 + 5, 50000u}) {
      std::vector<Item> expected(count);
      for (std::size_t i = 0; i < count; ++i) {
        expected[i] = {static_cast<int>(random() % 1000), i};  // many equal keys
      }
      auto items = std::make_unique<Item[]>(count);
      std::copy(expected.begin(), expected.end(), items.get());
      std::sort(expected.begin(), expected.end(), less);
      SortOnPool(items, count, pool, less);
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(items[i].place, expected[i].place) << i << " of " << count << ", " << jobs;
      }
    }
  }
}

}  // namespace
}  // namespace orb::tools
