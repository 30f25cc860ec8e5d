#pragma once
// One program's command line, quoted so that the standard argument parser of
// the started program gives back exactly these arguments.
#include <string>
#include <vector>

namespace orvane::platform::win32 {

std::wstring quote_argument(const std::wstring& argument);
std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& arguments);

}  // namespace orvane::platform::win32
