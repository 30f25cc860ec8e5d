// The desktop's own tools for addresses and settings pages (freedesktop desktops).
#include "platform/system_pages.hpp"

namespace orvane::platform {

Launch url_handler_launch(const std::string& url, const Environment& /*env*/) { return Launch{"xdg-open", {url}}; }

Launch settings_page_launch(std::string_view kind) {
  // The desktop's settings centre, opened on its privacy or microphone page.
  return Launch{"gnome-control-center", {kind == "microphone" ? "microphone" : "privacy"}};
}

}  // namespace orvane::platform
