#pragma once
// Application names from an executable's version information.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform::win32 {

// The version strings tried, in order, each in every language of the file.
inline const std::vector<std::wstring>& app_name_keys() {
  static const std::vector<std::wstring> keys = {L"FileDescription", L"ProductName", L"ProductShortName",
                                                 L"InternalName", L"OriginalFilename"};
  return keys;
}

// `value(key, language)`: the string for a key in one language ("041204b0"),
// nothing when absent. The first value that is not blank after trimming wins;
// without one, the executable's file name.
std::string choose_app_name(
    const std::vector<std::wstring>& languages,
    const std::function<std::optional<std::wstring>(const std::wstring& key, const std::wstring& language)>& value,
    const std::wstring& file_name);

// The name for one executable file; "" only when even its file name is empty.
std::string app_name_of_executable(const std::filesystem::path& executable);

}  // namespace orvane::platform::win32
