#include "shell/navigation_policy.hpp"

#include <string>

namespace orvane::shell {

bool is_our_uri(std::string_view uri) {
  return uri == kOrigin || (uri.starts_with(kOrigin) && uri.size() > kOrigin.size() && uri[kOrigin.size()] == '/');
}

NavigationDecision decide_navigation(std::string_view uri, NavigationCause cause, bool new_window) {
  // No second window: outside links go to the browser by open_external's rules.
  if (new_window) return NavigationDecision::OpenOutside;
  if (is_our_uri(uri) || uri.starts_with("about:")) return NavigationDecision::Allow;
  switch (cause) {
    case NavigationCause::LinkClicked:
      return NavigationDecision::OpenOutside;
    case NavigationCause::FormSubmitted:
    case NavigationCause::BackForward:
    case NavigationCause::Reload:
      return NavigationDecision::Refuse;
    case NavigationCause::Other:
      break;
  }
  // Frames of other origins may load (they get no bridge); a main-frame load
  // elsewhere is undone when it commits.
  return NavigationDecision::Allow;
}

bool must_return_home(std::string_view committed_uri) { return !is_our_uri(committed_uri); }

}  // namespace orvane::shell
