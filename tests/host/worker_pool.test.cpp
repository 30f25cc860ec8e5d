#include "main/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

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

}  // namespace
}  // namespace orvane
