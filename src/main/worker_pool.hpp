#pragma once
// A fixed pool of threads for blocking work. Destroying the pool drops the
// tasks still queued (they never run) and waits for the running ones, so its
// owner first asks long tasks to end.
//
// A plain flag and condition variable, no stop tokens: with the MinGW C++
// library, destroying a stop callback while another thread runs it can miss
// its wake-up, and closing the pool then never ends.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> task);

 private:
  void run();
  void close();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace orvane
