#pragma once
// The table of host commands the interface may call, wired to the services
// they need. The same table serves the window and orvane-call.
#include "main/command.hpp"
#include "main/events.hpp"
#include "pc_capture/recording_tray.hpp"
#include "pc_capture/workflow_state.hpp"
#include "platform/capture.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/notifier.hpp"
#include "platform/process.hpp"
#include "platform/secret_store.hpp"

namespace orvane {

struct HostServices {
  platform::Environment& env;
  platform::ProcessLauncher& launcher;
  EventSink& events;
  pc_capture::WorkflowState& workflow;
  platform::CaptureFacility& capture;
  platform::Clock& clock;
  pc_capture::RecordingTray& tray;
  pc_capture::MainWindow& main_window;
  platform::SecretStore& secrets;
  platform::Notifier& notifier;
};

CommandTable build_command_table(HostServices& services);

}  // namespace orvane
