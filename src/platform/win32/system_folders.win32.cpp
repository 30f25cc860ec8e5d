#include "platform/win32/system_folders.win32.hpp"

#include <windows.h>

#include <array>

#include "platform/win32/text.win32.hpp"

namespace orvane::platform::win32 {

std::filesystem::path windows_folder(const Environment& env) {
  const auto root = env.get("SystemRoot");
  if (root && !root->empty()) return std::filesystem::path(widen(*root));
  return std::filesystem::path(L"C:\\Windows");
}

std::filesystem::path system_folder() {
  std::array<wchar_t, MAX_PATH + 1> buffer{};
  const UINT n = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return windows_folder(SystemEnvironment()) / L"System32";
  return std::filesystem::path(std::wstring(buffer.data(), n));
}

}  // namespace orvane::platform::win32
