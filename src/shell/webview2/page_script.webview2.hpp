#pragma once
// The bridge script for WebView2's message channel, given to the top frame of
// our own origin: calls carry an id, answers come back as messages with it.
#include <string>
#include <string_view>

namespace orvane::shell::webview2 {

std::string bridge_page_script(std::string_view secret);

// The message that answers call `id` with the wire form of its outcome.
std::string reply_message(const std::string& id_json, const std::string& reply_text);

}  // namespace orvane::shell::webview2
