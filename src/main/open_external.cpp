#include "main/open_external.hpp"

#include <algorithm>
#include <cctype>

#include "main/utf8.hpp"
#include "platform/system_pages.hpp"

namespace orvane {

namespace {

// Schemes are case-insensitive: "HTTP://" is an http address.
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
           return p == std::tolower(static_cast<unsigned char>(t));
         });
}

}  // namespace

bool is_allowed_external_url(std::string_view url) {
  if (!starts_with_ascii_nocase(url, "http://") && !starts_with_ascii_nocase(url, "https://")) return false;
  const auto code_points = decode_utf8(url);
  if (!code_points) return false;
  for (const char32_t c : *code_points) {
    if (is_control_character(c) || is_unicode_white_space(c) || c == U'"') return false;
  }
  return true;
}

Outcome open_external(const std::string& url, platform::ProcessLauncher& launcher, const platform::Environment& env) {
  if (!is_allowed_external_url(url)) return Outcome::failure(std::string(kUrlRefused));
  if (auto error = launcher.start_detached(platform::url_handler_launch(url, env))) {
    return Outcome::failure(*error);
  }
  return Outcome::success();
}

}  // namespace orvane
