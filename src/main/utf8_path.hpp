#pragma once
// Paths from and to our UTF-8 text. Plain std::string conversions would use
// the system's ANSI code page on Windows and mangle Korean names.
#include <filesystem>
#include <string>
#include <string_view>

namespace orvane {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace orvane
