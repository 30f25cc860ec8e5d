#pragma once
// The one recording state of the process, shared by the recorder commands
// and the recorder thread under one lock and one atomic flag.
#include <atomic>
#include <mutex>

namespace orvane::pc_capture {

struct WorkflowState {
  std::mutex lock;
  std::atomic<bool> recording{false};
};

}  // namespace orvane::pc_capture
