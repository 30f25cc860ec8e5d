// Base64: decoding accepts exactly the canonical encodings.
#include "main/base64.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto bytes = base64_decode(text);
    // "Zg==" passes; "Zh==" holds the same byte with stray low bits, so it must be refused.
    fuzzing::require(base64_encode(bytes) == text);
  } catch (const Base64Error&) {
  }
  const std::string encoded = base64_encode(std::span(data, size));
  // Padding fills the last group: 0 bytes give 0 characters, 1 gives 4, and 4 give 8.
  fuzzing::require(encoded.size() == (size + 2) / 3 * 4);
  const auto back = base64_decode(encoded);
  fuzzing::require(back.size() == size && std::equal(back.begin(), back.end(), data));
  return 0;
}
