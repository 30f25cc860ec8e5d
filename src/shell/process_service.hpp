#pragma once
// Ending the process and starting it again (after an update is installed).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/process.hpp"

namespace orvane::shell {

class ProcessService {
 public:
  // `quit` ends the shell's event loop with an exit status.
  ProcessService(platform::ProcessLauncher& launcher, std::function<void(int)> quit);

  void exit(int code) { quit_(code); }
  // Starts the executable that is installed now, then ends this process.
  // Returns the failure text when the new process cannot be started.
  std::optional<std::string> restart();

 private:
  platform::ProcessLauncher& launcher_;
  std::function<void(int)> quit_;
  std::filesystem::path executable_;
};

}  // namespace orvane::shell
