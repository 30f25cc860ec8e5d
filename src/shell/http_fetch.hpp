#pragma once
// Bounded HTTP GET for the updater: HTTPS (plain HTTP to this machine only when
// allowed), a cap on size and redirects, one deadline for the whole fetch, and
// an end on request.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "shell/update_manifest.hpp"

namespace orvane::shell {

struct FetchLimits {
  std::uint64_t max_bytes = 1 << 20;
  int max_redirects = 5;
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::milliseconds total_timeout{60'000};  // the whole fetch, every redirect included
  // Slower than this many bytes a second for that many seconds counts as stalled.
  long low_speed_bytes = 1;
  long low_speed_seconds = 30;
  // Plain http to 127.0.0.1, ::1 or localhost: development and test builds only.
  bool loopback_http = false;
};

struct FetchHandlers {
  // Once, when a successful answer's headers are in; the length when announced.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::span<const std::uint8_t> chunk)> on_data;
};

// Thrown when the fetch was asked to stop (the app is closing).
class FetchStopped : public UpdateError {
 public:
  FetchStopped() : UpdateError("앱을 닫는 중이라 받기를 멈췄어요.") {}
};

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, IPv6 in brackets
};
// The backend's own URL parser (the one that will make the request); nothing
// when the address is not absolute or has no host.
std::optional<UrlParts> parse_update_url(std::string_view url);

// https; http only to this machine and only with `loopback_http`.
bool is_allowed_update_url(std::string_view url, bool loopback_http);
// An address reached from `from` (a redirect, or the release a manifest names):
// allowed as a first address would be, and never a step down from https to http.
bool is_allowed_next_url(std::string_view from, std::string_view to, bool loopback_http);

// Follows redirects itself so every hop passes is_allowed_next_url. Returns the
// final status (2xx); throws UpdateError with a readable message otherwise,
// also when a handler throws (its exception is passed on), and FetchStopped
// soon after `stop` is requested, whatever the server does.
long http_get(const std::string& url, const FetchLimits& limits, const FetchHandlers& handlers,
              std::stop_token stop = {});

// The whole body as text; nothing when the server answers 204 (no update).
std::optional<std::string> http_get_text(const std::string& url, const FetchLimits& limits, std::stop_token stop = {});

}  // namespace orvane::shell
