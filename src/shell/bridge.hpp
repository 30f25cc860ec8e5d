#pragma once
// The page's way into the host: one JSON message per call, checked against
// the per-launch secret, routed to a host command or a permitted shell
// operation, answered with {"ok":true,"value":…} or {"ok":false,"error":"…"}.
#include <string>
#include <string_view>

#include "main/dispatcher.hpp"
#include "shell/shell_operations.hpp"

namespace orvane::shell {

inline constexpr std::string_view kBridgeRefused = "이 페이지에서는 앱 기능을 쓸 수 없어요.";

class Bridge {
 public:
  Bridge(std::string secret, Dispatcher& dispatcher, ShellOperations& operations)
      : secret_(std::move(secret)), dispatcher_(dispatcher), operations_(operations) {}

  // `from_our_page`: the web view shows our own origin at this moment.
  // Message: {"secret":…, "kind":"command"|"shell", "name":…, "args":{…}}.
  void handle(const Json& message, bool from_our_page, Dispatcher::Completion done);

  const std::string& secret() const { return secret_; }

 private:
  std::string secret_;
  Dispatcher& dispatcher_;
  ShellOperations& operations_;
};

// 32 random bytes as hex, new for every launch.
std::string make_bridge_secret();

// The wire form of an outcome, as the page script expects it.
std::string reply_text(const Outcome& outcome);

// The script given to the top frame of our own origin only: it keeps the
// secret in a closure and exposes window.__ORVANE__.
std::string bridge_page_script(std::string_view secret);

}  // namespace orvane::shell
