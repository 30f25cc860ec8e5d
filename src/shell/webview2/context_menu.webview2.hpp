#pragma once
// The web view's context menu trimmed to the shared plan (WebView2).
#include <windows.h>
// After windows.h.
#include <functional>
#include <string>

#include "WebView2.h"

namespace orvane::shell::webview2 {

using OpenOutside = std::function<void(const std::string& uri)>;

// Every menu the view would show is rebuilt from the plan first. A runtime
// too old to let us edit the menu shows none at all.
void install_context_menu_rules(ICoreWebView2* view, ICoreWebView2Environment* environment, OpenOutside open_outside);

}  // namespace orvane::shell::webview2
