#include "main/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Closing the app must not wait for work nobody will see: queued tasks are
// dropped with their captures, only the running one is waited for.
TEST(WorkerPool, ClosingDropsQueuedTasksAndWaitsForRunningOnes) {
  auto pool = std::make_unique<WorkerPool>(1);
  std::atomic<int> ran{0};
  std::promise<void> running;
  std::promise<void> release;
  pool->post([&, until = release.get_future().share()] {
    running.set_value();
    until.wait();
    ++ran;
  });
  running.get_future().wait();
  const auto capture = std::make_shared<int>(0);
  for (int i = 0; i < 5; ++i) {
    pool->post([&ran, capture] { ran += 10; });
  }

  auto closed = std::async(std::launch::async, [&] { pool.reset(); });
  EXPECT_EQ(closed.wait_for(200ms), std::future_status::timeout) << "the running task was not waited for";
  release.set_value();
  ASSERT_EQ(closed.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(capture.use_count(), 1);
}

// Every exit closes the pool while its workers sleep or are just waking up.
// Closing must end, whatever the timing: a close that hangs keeps the app
// alive after its window is gone. Watched from outside, so a hang fails the
// test instead of stalling the run.
TEST(WorkerPool, ClosingNeverHangsWhileWorkersWakeUp) {
  struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    int closed = 0;
  };
  constexpr int kPools = 2000;
  const auto watch = std::make_shared<Watch>();
  std::thread([watch] {
    for (int i = 0; i < kPools; ++i) {
      auto pool = std::make_unique<WorkerPool>(8);
      // Some closes meet idle workers, some meet workers woken by work.
      for (int t = 0; t < i % 3; ++t) pool->post([] {});
      pool.reset();
      const std::lock_guard lock(watch->mutex);
      ++watch->closed;
      watch->changed.notify_all();
    }
  }).detach();
  std::unique_lock lock(watch->mutex);
  const bool all_closed = watch->changed.wait_for(lock, 60s, [&] { return watch->closed == kPools; });
  EXPECT_TRUE(all_closed) << "closing pool " << watch->closed + 1 << " of " << kPools << " never ended";
}

}  // namespace
}  // namespace orvane
