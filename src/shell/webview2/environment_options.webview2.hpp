#pragma once
// The options the WebView2 environment is created with: our private scheme,
// registered as secure and with an authority ("orvane://app").
#include <windows.h>
// After windows.h.
#include "WebView2.h"
#include "shell/webview2/com.webview2.hpp"

namespace orvane::shell::webview2 {

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options();

}  // namespace orvane::shell::webview2
