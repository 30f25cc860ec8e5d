/*
 * Turns the kind into a launch description and starts it detached; a launcher error becomes the
 * command's failure.
 */
#include "pc_capture/open_settings.hpp"

#include "platform/system_pages.hpp"

namespace orvane::pc_capture {

Outcome open_settings(const std::string& kind, platform::ProcessLauncher& launcher) {
  if (auto error = launcher.start_detached(platform::settings_page_launch(kind))) return Outcome::failure(*error);
  return Outcome::success();
}

}  // namespace orvane::pc_capture
