#include "shell/process_service.hpp"

#include <unistd.h>

#include <array>

namespace orvane::shell {
namespace {

// Read once at start: after an update replaced the file, /proc/self/exe names
// the old, deleted one.
std::filesystem::path own_executable() {
  std::array<char, 4096> buf{};
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string path(buf.data(), static_cast<std::size_t>(n));
  constexpr std::string_view deleted = " (deleted)";
  if (path.ends_with(deleted)) path.resize(path.size() - deleted.size());
  return path;
}

}  // namespace

ProcessService::ProcessService(platform::ProcessLauncher& launcher, std::function<void(int)> quit)
    : launcher_(launcher), quit_(std::move(quit)), executable_(own_executable()) {}

std::optional<std::string> ProcessService::restart() {
  if (executable_.empty()) return std::string("실행 파일을 찾지 못했어요.");
  if (auto error = launcher_.start_detached(platform::Launch{executable_.string(), {}})) return error;
  quit_(0);
  return std::nullopt;
}

}  // namespace orvane::shell
