#include "main/worker_pool.hpp"

#include "platform/callback_guard.hpp"

namespace orvane {

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = 1;
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
  } catch (...) {
    close();  // the threads already started must not outlive a pool that never was
    throw;
  }
}

WorkerPool::~WorkerPool() { close(); }

void WorkerPool::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
  // Destroyed outside the lock: a task's captures may post again.
  dropped.clear();
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::run() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Once the pool is going away nothing new starts, queued or not.
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // A task that throws costs its own result, never the thread or the app.
    platform::guarded(task, [] {});
  }
}

}  // namespace orvane
