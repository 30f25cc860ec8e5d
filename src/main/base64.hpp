#pragma once
// Standard base64 (RFC 4648 alphabet, canonical "=" padding). Decoding
// accepts nothing else: no white space, no missing padding, no stray bits.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class Base64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);
// Throws Base64Error with a message that says what is wrong and where.
std::vector<std::uint8_t> base64_decode(std::string_view text);

}  // namespace orvane
