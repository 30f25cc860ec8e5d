#include "shell/process_service.hpp"

#include "main/utf8_path.hpp"

namespace orvane::shell {

ProcessService::ProcessService(platform::ProcessLauncher& launcher, std::function<void(int)> quit)
    : launcher_(launcher), quit_(std::move(quit)), executable_(platform::current_executable()) {}

std::optional<std::string> ProcessService::restart() {
  if (executable_.empty()) return std::string("실행 파일을 찾지 못했어요.");
  if (auto error = launcher_.start_detached(platform::Launch{utf8_from_path(executable_), {}})) return error;
  quit_(0);
  return std::nullopt;
}

}  // namespace orvane::shell
