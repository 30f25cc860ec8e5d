#include "platform/environment.hpp"

#include <windows.h>

#include <string>

#include "platform/win32/text.win32.hpp"

namespace orvane::platform {

// A value that is not valid Unicode counts as not set.
std::optional<std::string> SystemEnvironment::get(std::string_view name) const {
  const std::wstring key = win32::widen(name);
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  size = GetEnvironmentVariableW(key.c_str(), value.data(), size);
  value.resize(size);
  return win32::narrow(value);
}

}  // namespace orvane::platform
