#pragma once
// Where command bodies run. The shell supplies its event loop as the main
// thread; worker tasks run on a pool of blocking threads.
#include <functional>

namespace orvane {

class Executor {
 public:
  virtual ~Executor() = default;
  // Queue a task on the event-loop thread.
  virtual void post_to_main(std::function<void()> task) = 0;
  // Queue a task on a blocking worker.
  virtual void post_to_worker(std::function<void()> task) = 0;
};

}  // namespace orvane
