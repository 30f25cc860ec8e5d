#pragma once
// UTF-8 (ours) and UTF-16 (the system's) text, and the system's error texts.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform::win32 {

std::wstring widen(std::string_view utf8);
// Nothing when the text is not valid UTF-16 (a lone surrogate).
std::optional<std::string> narrow(std::wstring_view wide);
// Lone surrogates become U+FFFD.
std::string narrow_lossy(std::wstring_view wide);
// The system's text for an error code, without the trailing full stop and line break.
std::string system_text(DWORD error);

}  // namespace orvane::platform::win32
