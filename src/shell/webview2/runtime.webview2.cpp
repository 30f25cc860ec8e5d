/*
 * Compares the reported runtime version with the minimum, number by number, and returns either a
 * message or nothing.
 */
#include "shell/webview2/runtime.webview2.hpp"

#include <cstdint>
#include <vector>

namespace orvane::shell::webview2 {
namespace {

// The leading dotted numbers; nothing when there are none.
std::optional<std::vector<std::uint64_t>> version_numbers(std::string_view text) {
  std::vector<std::uint64_t> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    // Twelve digits always fit in 64 bits; a thirteenth is left unread and makes the text
    // unreadable below.
    std::uint64_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 12) n = n * 10 + (text[i++] - '0');
    if (i == start) return std::nullopt;
    parts.push_back(n);
    if (i == text.size() || text[i] != '.') break;
    ++i;
  }
  // "120.0.2210.91 beta" stops at the space and passes; "120x" is refused.
  if (parts.empty() || (i < text.size() && text[i] != ' ')) return std::nullopt;
  return parts;
}

}  // namespace

std::optional<std::string> runtime_problem(std::string_view found) {
  if (found.empty()) return "the Microsoft Edge WebView2 runtime is not installed";
  const auto have = version_numbers(found);
  const auto need = version_numbers(kMinimumRuntime);
  if (!have) return "the Microsoft Edge WebView2 runtime reports an unreadable version (" + std::string(found) + ")";
  // Vectors compare numerically from the left, so 99.0 is older than 110.0, though as text it
  // would sort after it.
  if (*have < *need) {
    return "the Microsoft Edge WebView2 runtime " + std::string(found) + " is older than " +
           std::string(kMinimumRuntime) + ", the oldest this version of Orvane runs on; update Microsoft Edge WebView2";
  }
  return std::nullopt;
}

}  // namespace orvane::shell::webview2
