// UTF-8 handling: strict decoding, its validity check, and the rules built on
// it (key trimming and masking, outside addresses).
#include "main/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_world.hpp"
#include "main/local_ai_keys.hpp"
#include "main/open_external.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto code_points = decode_utf8(text);
  fuzzing::require(code_points.has_value() == is_valid_utf8(text));
  if (code_points) {
    // Catches overlong forms: C0 80 read as U+0000 would encode back to the single byte 00 and
    // differ from the input.
    fuzzing::require(encode_utf8(*code_points) == text);
    for (const char32_t c : *code_points) fuzzing::require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
  }
  const auto trimmed = trimmed_utf8(text);
  // Trimming fails only on invalid UTF-8, so text of nothing but white space must still give a
  // value.
  fuzzing::require(trimmed.has_value() == code_points.has_value());
  if (trimmed) {
    fuzzing::require(trimmed->size() <= text.size() && is_valid_utf8(*trimmed));
    const std::string masked = mask_api_key(*trimmed);
    // Masking must cut between code points, never inside one.
    fuzzing::require(is_valid_utf8(masked));
  }
  if (is_allowed_external_url(text)) {
    // The scheme in any case: HTTP:// is http (RFC 3986).
    std::string head(text.substr(0, 8));
    for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Requiring code_points here also makes the loop below valid, since an allowed address must be
    // valid UTF-8.
    fuzzing::require(code_points && (head.starts_with("http://") || head.starts_with("https://")));
    for (const char32_t c : *code_points) {
      fuzzing::require(!is_control_character(c) && !is_unicode_white_space(c) && c != U'"');
    }
  }
  return 0;
}
