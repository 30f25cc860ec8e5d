#pragma once
// The tray icon shown while a workflow is being recorded.
#include <memory>

#include "pc_capture/recording_tray.hpp"

namespace orvane::shell {

// Needs the toolkit initialised (the Application); used on the main thread.
std::unique_ptr<pc_capture::RecordingTray> make_recording_tray();

}  // namespace orvane::shell
