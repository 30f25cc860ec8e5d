/*
 * Finds a readable name for an executable from its version resource. app_name_of_executable()
 * loads the resource and lists its translations, then gives choose_app_name() a lookup function,
 * so the choice itself needs no Windows call. Whatever is missing on the way, the result falls
 * back to the file name.
 */
#include "platform/win32/app_names.win32.hpp"

#include <windows.h>

#include <cstdio>
#include <cwctype>

#include "platform/win32/text.win32.hpp"

namespace orvane::platform::win32 {
namespace {

// Null characters go as well as spaces, because the length Windows reports for a version string
// includes its terminator. A value of nothing else comes out empty.
std::wstring trimmed(const std::wstring& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && (std::iswspace(s[first]) || s[first] == L'\0')) ++first;
  while (last > first && (std::iswspace(s[last - 1]) || s[last - 1] == L'\0')) --last;
  return s.substr(first, last - first);
}

}  // namespace

std::string choose_app_name(
    const std::vector<std::wstring>& languages,
    const std::function<std::optional<std::wstring>(const std::wstring&, const std::wstring&)>& value,
    const std::wstring& file_name) {
  // Keys come before languages: the first key is tried in every language before the second is
  // looked at. A blank value counts as missing.
  for (const auto& key : app_name_keys()) {
    for (const auto& language : languages) {
      const auto text = value(key, language);
      if (!text) continue;
      const std::wstring name = trimmed(*text);
      if (!name.empty()) return narrow_lossy(name);
    }
  }
  return narrow_lossy(file_name);
}

std::string app_name_of_executable(const std::filesystem::path& executable) {
  const std::wstring file_name = executable.filename().wstring();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &ignored);
  if (size == 0) return narrow_lossy(file_name);
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(executable.c_str(), 0, size, data.data())) return narrow_lossy(file_name);

  struct Translation {
    WORD language;
    WORD code_page;
  };
  std::vector<std::wstring> languages;
  Translation* table = nullptr;
  UINT table_bytes = 0;
  // The table points into `data` and isn't freed separately; its length is in bytes, hence the
  // division.
  if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&table), &table_bytes) &&
      table != nullptr) {
    for (UINT i = 0; i < table_bytes / sizeof(Translation); ++i) {
      // Eight hex digits and the terminator: language 0x0409 with code page 0x04b0 gives
      // "040904b0", the name of that translation's string block.
      wchar_t id[9];
      std::swprintf(id, 9, L"%04x%04x", table[i].language, table[i].code_page);
      languages.emplace_back(id);
    }
  }
  return choose_app_name(
      languages,
      [&data](const std::wstring& key, const std::wstring& language) -> std::optional<std::wstring> {
        const std::wstring query = L"\\StringFileInfo\\" + language + L"\\" + key;
        wchar_t* text = nullptr;
        UINT chars = 0;
        if (!VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &chars) || text == nullptr) {
          return std::nullopt;
        }
        // Copies the text out of the version data, so the result doesn't depend on the buffer.
        return std::wstring(text, chars);
      },
      file_name);
}

}  // namespace orvane::platform::win32
