#pragma once
// The workflow recorder: workflow_start, workflow_status, workflow_stop and
// the thread that samples the pointer and the foreground window.
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "main/command.hpp"
#include "main/events.hpp"
#include "pc_capture/recording_tray.hpp"
#include "pc_capture/workflow_state.hpp"
#include "platform/capture.hpp"
#include "platform/clock.hpp"

namespace orvane::pc_capture {

inline constexpr std::string_view kStopRequestedEvent = "workflow-stop-requested";

struct RecorderLimits {
  std::chrono::milliseconds sample_interval{40};
  std::chrono::milliseconds focus_interval{700};
  std::chrono::milliseconds picture_interval{1200};
  std::chrono::seconds max_length{3600};
  std::size_t max_events = 600;
  std::size_t max_shots = 40;
  std::uint32_t picture_max_width = 1600;
  int picture_quality = 72;
};

struct RecorderServices {
  WorkflowState& state;
  platform::CaptureFacility& capture;
  platform::Clock& clock;
  EventSink& events;
  std::uint32_t own_process_id = 0;
  RecorderLimits limits{};
};

// The recorder thread's loop: runs while recording is set, and until the
// length limit, which it reports once with "limit".
void run_recorder_loop(const RecorderServices& services, platform::PointerSource& pointer);

class Recorder {
 public:
  Recorder(RecorderServices services, RecordingTray& tray, MainWindow& window);
  // Ends a running loop and waits for it: the loop uses what we were given.
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  Outcome start();
  Outcome status();
  Outcome stop();
  // The tray menu's handler.
  void on_tray(TrayChoice choice);

 private:
  RecorderServices services_;
  RecordingTray& tray_;
  MainWindow& window_;
  std::thread thread_;
};

}  // namespace orvane::pc_capture
