#pragma once
// Release versions (MAJOR.MINOR.PATCH[-pre.release][+build]) and their order.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::shell {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // empty for a release

  // Build metadata does not take part in the order.
  friend std::strong_ordering operator<=>(const Version& a, const Version& b);
  friend bool operator==(const Version& a, const Version& b) { return (a <=> b) == 0; }
};

// Strict form, with an optional leading "v"; nothing on a malformed text.
std::optional<Version> parse_version(std::string_view text);

}  // namespace orvane::shell
