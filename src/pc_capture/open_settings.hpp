#pragma once
#include <string>

#include "main/command.hpp"
#include "platform/process.hpp"

namespace orvane::pc_capture {

// Opens the OS privacy settings (the microphone page for "microphone").
Outcome open_settings(const std::string& kind, platform::ProcessLauncher& launcher);

}  // namespace orvane::pc_capture
