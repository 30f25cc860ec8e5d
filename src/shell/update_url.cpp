// Which addresses the updater may fetch, whatever parses them.
#include "shell/http_fetch.hpp"

namespace orvane::shell {

// HTTPS passes for any host. Plain HTTP needs both the flag and one of three loopback spellings,
// and an address that does not parse is refused.
bool is_allowed_update_url(std::string_view url, bool loopback_http) {
  const auto parts = parse_update_url(url);
  if (!parts) return false;
  if (parts->scheme == "https") return true;
  const auto& host = parts->host;
  return loopback_http && parts->scheme == "http" && (host == "127.0.0.1" || host == "[::1]" || host == "localhost");
}

bool is_allowed_next_url(std::string_view from, std::string_view to, bool loopback_http) {
  if (!is_allowed_update_url(to, loopback_http)) return false;
  const auto before = parse_update_url(from);
  // Once on HTTPS, a step down to HTTP is refused even for loopback. The last dereference is valid
  // because the first check already parsed `to`.
  return !before || before->scheme != "https" || parse_update_url(to)->scheme == "https";
}

}  // namespace orvane::shell
