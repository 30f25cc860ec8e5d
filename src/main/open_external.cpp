#include "main/open_external.hpp"

#include "main/utf8.hpp"
#include "platform/system_pages.hpp"

namespace orvane {

bool is_allowed_external_url(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  const auto code_points = decode_utf8(url);
  if (!code_points) return false;
  for (const char32_t c : *code_points) {
    if (is_control_character(c) || is_unicode_white_space(c) || c == U'"') return false;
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
