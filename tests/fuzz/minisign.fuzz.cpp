// The minisign key and signature parsers, and verification of what parses
// against a fixed key: malformed input is an UpdateError, nothing else.
#include "shell/minisign.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz_world.hpp"
#include "shell/update_manifest.hpp"

namespace {

// The public half of a throwaway key pair; the seeds hold one signature by it
// of the content below.
constexpr std::string_view kPublicKey =
    "untrusted comment: minisign public key B28E63178907024B\n"
    "RWRLAgeJF2OOsk+k/Nl3lJiuscRKJIQ/J8c5nVDDPHqB4EQpt9iBTC3d\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto parse_key : {shell::parse_public_key_file, shell::parse_public_key_setting}) {
    try {
      (void)parse_key(text);
    } catch (const shell::UpdateError&) {
    }
  }
  try {
    if (const auto version = shell::trusted_comment_field(text, "version")) {
      fuzzing::require(version->find('\t') == std::string::npos);
    }
  } catch (const shell::UpdateError&) {
  }
  try {
    static const shell::MinisignPublicKey key = shell::parse_public_key_file(kPublicKey);
    const shell::MinisignSignature signature = shell::parse_signature(text);
    try {
      shell::verify_trusted_comment(key, signature);
      fuzzing::require(signature.key_id == key.key_id);
    } catch (const shell::UpdateError&) {
    }
    const std::uint8_t content[] = {'o', 'r', 'v', 'a', 'n', 'e'};
    shell::verify_signature(key, signature, std::span<const std::uint8_t>(content));
    // Only a signature made with this key verifies.
    fuzzing::require(signature.key_id == key.key_id);
  } catch (const shell::UpdateError&) {
  }
  return 0;
}
