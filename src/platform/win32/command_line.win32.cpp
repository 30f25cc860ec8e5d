#include "platform/win32/command_line.win32.hpp"

namespace orvane::platform::win32 {

// Backslashes are literal except before a quote, where each pair is one
// backslash; an empty argument is written "".
std::wstring quote_argument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  // The program name is parsed by other rules: quotes only, no escapes.
  std::wstring out = L"\"" + program + L"\"";
  for (const auto& a : arguments) out += L" " + quote_argument(a);
  return out;
}

}  // namespace orvane::platform::win32
