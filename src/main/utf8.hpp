#pragma once
// UTF-8 as code points, for rules that must look at characters, not bytes.
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u32string> decode_utf8(std::string_view s);
// The same rule as decode_utf8, without building the result.
bool is_valid_utf8(std::string_view s);
std::string encode_utf8(std::u32string_view code_points);

// The Unicode White_Space property.
bool is_unicode_white_space(char32_t c);
// C0 and C1 control characters and DEL.
bool is_control_character(char32_t c);

}  // namespace orvane
