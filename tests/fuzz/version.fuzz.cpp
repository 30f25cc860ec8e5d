// Version parsing and order: two versions per input, split at the first line
// break; the order must be a consistent total order.
#include "shell/version.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto cut = text.find('\n');
  const auto a = shell::parse_version(text.substr(0, cut));
  const auto b = cut == std::string_view::npos ? a : shell::parse_version(text.substr(cut + 1));
  if (a) {
    fuzzing::require((*a <=> *a) == 0 && *a == *a);
    // A leading "v" names the same version.
    if (!text.starts_with('v')) {
      const auto with_v = shell::parse_version("v" + std::string(text.substr(0, cut)));
      fuzzing::require(with_v && *with_v == *a);
    }
  }
  if (a && b) {
    const auto ab = *a <=> *b;
    const auto ba = *b <=> *a;
    fuzzing::require((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0));
    fuzzing::require((ab == 0) == (*a == *b));
  }
  return 0;
}
