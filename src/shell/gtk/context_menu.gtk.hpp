#pragma once
// The web view's context menu trimmed to the shared plan (WebKitGTK).
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace orvane::shell::gtk {

using OpenOutside = std::function<void(const std::string& uri)>;

// Rebuilds the menu from the plan for it; `link_uri` is the link under the
// pointer or null. False when nothing is left to show.
bool limit_context_menu(WebKitContextMenu* menu, const char* link_uri, const OpenOutside& open_outside);

// Every menu the view would show goes through limit_context_menu first.
void install_context_menu_rules(WebKitWebView* view, OpenOutside open_outside);

}  // namespace orvane::shell::gtk
