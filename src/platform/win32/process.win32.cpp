// Starting programs with CreateProcessW: never through a shell, the program
// named by its full path, arguments quoted for the standard parser.
#include "platform/process.hpp"

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/command_line.win32.hpp"
#include "platform/win32/system_folders.win32.hpp"
#include "platform/win32/text.win32.hpp"

namespace orvane::platform {
namespace fs = std::filesystem;
namespace {

constexpr DWORD kLookupTimeoutMs = 15'000;

// A bare name is looked for on PATH only (never in the current folder).
std::optional<fs::path> resolve_program(const std::string& program) {
  const fs::path given = fs::path(win32::widen(program));
  if (given.is_absolute()) return given;
  if (given.has_parent_path()) return std::nullopt;
  std::wstring name = given.wstring();
  if (!given.has_extension()) name += L".exe";
  const auto path = SystemEnvironment().get("PATH");
  if (!path) return std::nullopt;
  const std::wstring dirs = win32::widen(*path);
  std::wstring_view rest(dirs);
  while (!rest.empty()) {
    const auto semi = rest.find(L';');
    const std::wstring dir(rest.substr(0, semi));
    if (!dir.empty() && fs::path(dir).is_absolute()) {
      const fs::path candidate = fs::path(dir) / name;
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    if (semi == std::wstring_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  return std::nullopt;
}

struct Started {
  PROCESS_INFORMATION info{};
  std::optional<std::string> error;
};

Started start(const fs::path& program, const std::vector<std::string>& args, HANDLE nul) {
  std::vector<std::wstring> wide;
  for (const auto& a : args) wide.push_back(win32::widen(a));
  std::wstring line = win32::command_line(program.wstring(), wide);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (nul != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  }
  Started started;
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, nul != nullptr ? TRUE : FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &started.info)) {
    started.error = win32::system_text(GetLastError());
  }
  return started;
}

}  // namespace

fs::path current_executable() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> SystemProcessLauncher::start_detached(const Launch& launch) {
  const auto program = resolve_program(launch.program);
  if (!program) return win32::system_text(ERROR_FILE_NOT_FOUND);
  Started started = start(*program, launch.args, nullptr);
  if (started.error) return started.error;
  // Not waited for: the handles go at once.
  CloseHandle(started.info.hThread);
  CloseHandle(started.info.hProcess);
  return std::nullopt;
}

// The system's "where", with nothing attached: found when it ends with 0.
std::optional<fs::path> SystemProcessLauncher::find_on_path(const std::string& command) const {
  if (command.empty()) return std::nullopt;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  if (nul == INVALID_HANDLE_VALUE) return std::nullopt;
  Started started = start(win32::system_folder() / L"where.exe", {command}, nul);
  CloseHandle(nul);
  if (started.error) return std::nullopt;
  CloseHandle(started.info.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(started.info.hProcess, kLookupTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(started.info.hProcess, 1);
  } else {
    GetExitCodeProcess(started.info.hProcess, &code);
  }
  CloseHandle(started.info.hProcess);
  if (code != 0) return std::nullopt;
  return fs::path(win32::widen(command));
}

}  // namespace orvane::platform
