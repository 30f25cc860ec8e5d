/*
 * Parses semantic version text and orders the results. parse_version cuts from the back, taking
 * build metadata, then the pre-release, then the three core numbers, and gives nothing for
 * malformed text. Build metadata is checked but not stored, so versions that differ only there
 * compare equal. The ordering relies on rules the parser enforces, such as no leading zeros.
 */
#include "shell/version.hpp"

#include <algorithm>

namespace orvane::shell {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::optional<std::uint64_t> parse_core_number(std::string_view s) {
  // "0" passes and "01" does not. The limit of 18 digits keeps the value below 10^18, so the sum
  // cannot overflow 64 bits.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0') || s.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

// Splits on '.', refusing empty parts.
std::optional<std::vector<std::string_view>> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto dot = s.find('.');
    // Without a dot this takes the rest of the text. "1.2.3" gives three parts, while "1..2", "1."
    // and empty text each reach an empty part and are refused. The parts are views into the
    // caller's text.
    const auto part = s.substr(0, dot);
    if (part.empty()) return std::nullopt;
    parts.push_back(part);
    if (dot == std::string_view::npos) return parts;
    s.remove_prefix(dot + 1);
  }
}

// Numeric identifiers sort numerically and before alphanumeric ones.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool na = all_digits(a);
  const bool nb = all_digits(b);
  if (na && nb) {
    // With no leading zeros, the longer number is the larger: "10" beats "9". Comparing length and
    // then text works for numbers too long for an integer.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering operator<=>(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A release sorts after all of its pre-releases.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // An empty list gives true, which sorts after false, so 1.0.0 comes after 1.0.0-rc.1. Two
    // releases compare equal.
    return a.pre_release.empty() <=> b.pre_release.empty();
  }
  const std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // All shared identifiers are equal here, so the longer list is later: alpha.1 follows alpha.
  return a.pre_release.size() <=> b.pre_release.size();
}

std::optional<Version> parse_version(std::string_view text) {
  // One leading "v" is dropped, so "v1.2.3" and "1.2.3" give the same version.
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build metadata goes first because it may hold a dash: in "1.2.3+a-b" that dash would otherwise
  // be taken for the start of a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const auto build = split_dots(text.substr(plus + 1));
    if (!build) return std::nullopt;
    for (auto id : *build) {
      if (!std::all_of(id.begin(), id.end(), is_identifier_char)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  std::string_view pre;
  // The first dash splits, so later ones stay in the pre-release: "1.0.0-a-b" has the single
  // identifier "a-b".
  const auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    if (pre.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto core = split_dots(text);
  if (!core || core->size() != 3) return std::nullopt;
  Version v;
  const auto major = parse_core_number((*core)[0]);
  const auto minor = parse_core_number((*core)[1]);
  const auto patch = parse_core_number((*core)[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  if (!pre.empty()) {
    const auto ids = split_dots(pre);
    if (!ids) return std::nullopt;
    for (auto id : *ids) {
      if (!std::all_of(id.begin(), id.end(), is_identifier_char)) return std::nullopt;
      // "01" is refused but "0" and "0a" pass; compare_identifier needs this to rank numbers by
      // length.
      if (all_digits(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
      v.pre_release.emplace_back(id);
    }
  }
  return v;
}

}  // namespace orvane::shell
