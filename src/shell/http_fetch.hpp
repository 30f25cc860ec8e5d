#pragma once
// Bounded HTTP GET for the updater: HTTPS (plain HTTP only to this machine),
// a cap on size and redirects, and limits on slow or stalled transfers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::shell {

struct FetchLimits {
  std::uint64_t max_bytes = 1 << 20;
  int max_redirects = 5;
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::milliseconds total_timeout{60'000};  // per request, redirects each get their own
  // Slower than this many bytes a second for that many seconds counts as stalled.
  long low_speed_bytes = 1;
  long low_speed_seconds = 30;
};

struct FetchHandlers {
  // Once, when a successful answer's headers are in; the length when announced.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::span<const std::uint8_t> chunk)> on_data;
};

// https, or http to 127.0.0.1, ::1 or localhost.
bool is_allowed_update_url(std::string_view url);

// Follows redirects itself so every hop passes is_allowed_update_url. Returns
// the final status (2xx); throws UpdateError with a readable message otherwise,
// also when a handler throws (its exception is passed on).
long http_get(const std::string& url, const FetchLimits& limits, const FetchHandlers& handlers);

// The whole body as text; nothing when the server answers 204 (no update).
std::optional<std::string> http_get_text(const std::string& url, const FetchLimits& limits);

}  // namespace orvane::shell
