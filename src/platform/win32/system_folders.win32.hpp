#pragma once
// Where the system's own programs are.
#include <filesystem>

#include "platform/environment.hpp"

namespace orvane::platform::win32 {

// The Windows folder: SystemRoot when it is set and valid Unicode, else "C:\Windows".
std::filesystem::path windows_folder(const Environment& env);
// The system's System32 folder, as the system reports it.
std::filesystem::path system_folder();

}  // namespace orvane::platform::win32
