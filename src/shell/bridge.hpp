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
// A call whose handling failed in an unforeseen way: the page still gets an answer.
inline constexpr std::string_view kCallFailed = "앱 기능을 처리하지 못했어요. 다시 시도해 주세요.";

class Bridge {
 public:
  Bridge(std::string secret, Dispatcher& dispatcher, ShellOperations& operations)
      : secret_(std::move(secret)), dispatcher_(dispatcher), operations_(operations) {}

  // `from_our_page`: the web view shows our own origin at this moment.
  // Message: {"secret":…, "kind":"command"|"shell", "name":…, "args":{…}}.
  // `done` is called exactly once (on the main thread, as the dispatcher says).
  void handle(const Json& message, bool from_our_page, Dispatcher::Completion done);
  // The same for the message's JSON text as the page's script wrote it.
  void handle_text(std::string_view text, bool from_our_page, Dispatcher::Completion done);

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

// The script that hands a host event to every listener of our page
// (window.__ORVANE_DELIVER__, set up by bridge_page_api).
std::string event_delivery_script(std::string_view event, const Json& payload);

// The part of a page script both web views share: event listeners and the
// frozen window.__ORVANE__, over a `call(kind, name, args)` the script defines
// before it.
std::string bridge_page_api();

}  // namespace orvane::shell
