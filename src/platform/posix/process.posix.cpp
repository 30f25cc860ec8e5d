/*
 * Starts programs without a shell, finds commands on the search path and names the running
 * executable. Starting spawns the child in a process group of its own and leaves a detached thread
 * to collect its exit status, so the caller learns only whether the start worked.
 */
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/process.hpp"

extern char** environ;

namespace orvane::platform {

std::filesystem::path current_executable() {
  std::array<char, 4096> buf{};
  // readlink() adds no terminator, so the path is built from the returned length. Linux appends "
  // (deleted)" once the file was removed or replaced, which is cut off below.
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string path(buf.data(), static_cast<std::size_t>(n));
  constexpr std::string_view deleted = " (deleted)";
  if (path.ends_with(deleted)) path.resize(path.size() - deleted.size());
  return path;
}

std::optional<std::string> SystemProcessLauncher::start_detached(const Launch& launch) {
  std::vector<std::string> argv_storage;
  argv_storage.reserve(launch.args.size() + 1);
  argv_storage.push_back(launch.program);
  argv_storage.insert(argv_storage.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  // The pointers are taken only after the storage is complete, as a growing vector would move the
  // strings. The list must end with a null pointer.
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Own process group and default signal mask, so the child is not tied to ours.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  // Group 0 means a new group with the child's own pid as its id.
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, launch.program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp() returns the error number itself and doesn't report through errno.
  if (rc != 0) return std::string(std::strerror(rc));

  // Not waited for by the caller; reaped here so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait; only then is it repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return std::nullopt;
}

std::optional<std::filesystem::path> SystemProcessLauncher::find_on_path(const std::string& command) const {
  if (command.empty()) return std::nullopt;
  auto is_executable = [](const std::filesystem::path& p) {
    struct stat st{};
    // Directories pass the X_OK test too, hence the check for a regular file.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (command.find('/') != std::string::npos) {
    return is_executable(command) ? std::optional<std::filesystem::path>(command) : std::nullopt;
  }
  const char* env_path = std::getenv("PATH");
  std::string_view dirs(env_path != nullptr ? env_path : "/usr/local/bin:/usr/bin:/bin");
  while (true) {
    const auto colon = dirs.find(':');
    // An empty entry means the current directory: "/a::/b" tries "/a", "." and "/b". Without a
    // colon, substr() takes the whole rest, and the loop ends after that entry.
    const std::string_view dir = dirs.substr(0, colon);
    const auto candidate = std::filesystem::path(dir.empty() ? std::string_view(".") : dir) / command;
    if (is_executable(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace orvane::platform
