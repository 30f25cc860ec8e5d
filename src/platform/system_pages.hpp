#pragma once
// Which program opens an address or a system settings page on this OS.
#include <string>
#include <string_view>

#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace orvane::platform {

// The launch that hands an accepted web address to the desktop's handler.
Launch url_handler_launch(const std::string& url, const Environment& env);

// The launch that opens the privacy settings; `kind` "microphone" opens the
// microphone page, every other value the general privacy page.
Launch settings_page_launch(std::string_view kind);

}  // namespace orvane::platform
