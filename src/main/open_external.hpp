#pragma once
// Opening a web address in the user's browser, for http(s) addresses only.
#include <string>
#include <string_view>

#include "main/command.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace orvane {

inline constexpr std::string_view kUrlRefused = "허용되지 않은 URL";

// "http://" or "https://" (the scheme in any case) and no control character, Unicode
// white space or double quote anywhere. Nothing else is parsed.
bool is_allowed_external_url(std::string_view url);

Outcome open_external(const std::string& url, platform::ProcessLauncher& launcher,
                      const platform::Environment& env);

}  // namespace orvane
