#pragma once
// The one recording state of the process, shared by the recorder commands
// and the recorder thread under one lock and one atomic flag.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "main/command.hpp"
#include "pc_capture/image_pipeline.hpp"

namespace orvane::pc_capture {

struct TimelineEvent {
  std::uint64_t at = 0;
  std::string kind;    // "click" or "focus"
  std::string action;  // "클릭" or "창으로 이동"
  std::optional<std::string> app;
  std::optional<std::string> window;
  std::optional<std::string> url;
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  std::optional<std::size_t> shot_index;
};

Json to_json(const TimelineEvent& event);

struct WorkflowData {
  std::vector<TimelineEvent> events;
  std::vector<CapturedImage> shots;
  std::optional<std::chrono::steady_clock::time_point> started;
  std::uint64_t started_at = 0;
};

struct WorkflowState {
  std::mutex lock;
  std::atomic<bool> recording{false};
  WorkflowData data;  // guarded by lock
};

}  // namespace orvane::pc_capture
