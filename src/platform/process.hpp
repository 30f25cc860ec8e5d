#pragma once
// Starting programs directly (never through a shell) and finding commands on
// the search path.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

struct Launch {
  std::string program;  // a name looked up on the search path, or a path
  std::vector<std::string> args;
  bool operator==(const Launch&) const = default;
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts the program and returns at once; the child is reaped in the
  // background. On failure returns the system's error text.
  virtual std::optional<std::string> start_detached(const Launch& launch) = 0;
  // The full path of an executable named `command` on the search path.
  virtual std::optional<std::filesystem::path> find_on_path(const std::string& command) const = 0;
};

// The file this process was started from. Read it once at start: after an
// update replaced the file, the system names the old, deleted one.
std::filesystem::path current_executable();

class SystemProcessLauncher final : public ProcessLauncher {
 public:
  std::optional<std::string> start_detached(const Launch& launch) override;
  std::optional<std::filesystem::path> find_on_path(const std::string& command) const override;
};

}  // namespace orvane::platform
