#pragma once
// Before the window closes the page hears "window-closing", so it can keep
// what the user was typing; the window waits for it at most this long.
#include <string>

namespace orvane::shell {

inline constexpr unsigned kCloseGraceMs = 400;

inline std::string window_closing_script() {
  return R"(window.__ORVANE_DELIVER__ && window.__ORVANE_DELIVER__("window-closing", null);)";
}

}  // namespace orvane::shell
