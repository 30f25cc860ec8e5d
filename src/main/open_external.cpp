#include "main/open_external.hpp"

#include <cstdint>
#include <optional>

#include "platform/system_pages.hpp"

namespace orvane {
namespace {

// Decodes the next UTF-8 code point; nothing on a malformed sequence.
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    len = 1;
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (i + len > s.size()) return std::nullopt;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  i += len;
  return cp;
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_allowed_external_url(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  for (std::size_t i = 0; i < url.size();) {
    const auto cp = next_code_point(url, i);
    if (!cp || is_control(*cp) || is_unicode_space(*cp) || *cp == U'"') return false;
  }
  return true;
}

Outcome open_external(const std::string& url, platform::ProcessLauncher& launcher,
                      const platform::Environment& env) {
  if (!is_allowed_external_url(url)) return Outcome::failure(std::string(kUrlRefused));
  if (auto error = launcher.start_detached(platform::url_handler_launch(url, env))) {
    return Outcome::failure(*error);
  }
  return Outcome::success();
}

}  // namespace orvane
