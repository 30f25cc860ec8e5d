#pragma once
// Where the main view may go. Both web-view backends map their engine's
// navigation events to these decisions.
#include <string_view>

namespace orvane::shell {

// Our private, secure origin for the embedded interface.
inline constexpr std::string_view kScheme = "orvane";
inline constexpr std::string_view kOrigin = "orvane://app";

// The address is our origin itself or a path under it.
bool is_our_uri(std::string_view uri);

// What started a navigation of the main view, as far as the engine tells.
enum class NavigationCause { LinkClicked, FormSubmitted, BackForward, Reload, Other };

enum class NavigationDecision {
  Allow,
  Refuse,
  // Refuse here and hand the address to open_external's rules.
  OpenOutside,
};

// A navigation of the main view (`new_window` false) or a request for a new
// window (true). Other-origin loads that are not refused here (frames, page
// scripts) are undone when they commit in the main frame: see
// `must_return_home`.
NavigationDecision decide_navigation(std::string_view uri, NavigationCause cause, bool new_window);

// A main-frame load of another origin committed: go back to the start page.
bool must_return_home(std::string_view committed_uri);

}  // namespace orvane::shell
