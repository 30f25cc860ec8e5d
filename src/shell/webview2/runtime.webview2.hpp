#pragma once
// Which WebView2 runtime the shell can run on: custom scheme registration,
// which serves the interface, arrived with runtime 110.0.1587.40.
#include <optional>
#include <string>
#include <string_view>

namespace orvane::shell::webview2 {

inline constexpr std::string_view kMinimumRuntime = "110.0.1587.40";

// Why the runtime that reports `found` (as the loader gives it: "120.0.2210.91",
// possibly followed by a channel name) cannot be used; nothing when it can.
std::optional<std::string> runtime_problem(std::string_view found);

}  // namespace orvane::shell::webview2
