#pragma once
// Ed25519 signatures in the minisign file format, checked with libsodium.
//
// Public key file: "untrusted comment: ..." then base64("Ed" | key id (8) | key (32)).
// Signature file: "untrusted comment: ...", base64(alg | key id (8) | signature (64)),
// "trusted comment: ...", base64(global signature (64)).
// alg "ED": the signature covers the BLAKE2b-512 hash of the file; "Ed" (legacy):
// the file itself. The global signature covers signature | trusted comment.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::shell {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = true;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// All throw UpdateError with a readable message.
MinisignPublicKey parse_public_key_file(std::string_view text);
// The build setting: the public key file base64-encoded (or just its key line).
MinisignPublicKey parse_public_key_setting(std::string_view setting);
MinisignSignature parse_signature(std::string_view text);

// Throws UpdateError unless `signature` is by `key` and its trusted comment is
// the one signed. Reads no content, so it can run before a download.
void verify_trusted_comment(const MinisignPublicKey& key, const MinisignSignature& signature);

// The value of `name` in a trusted comment of tab-separated "name:value" fields
// ("timestamp:1700000000\tfile:orvane\tversion:0.5.47"); nothing when absent.
// Fields without a colon are skipped; a name given twice throws UpdateError.
std::optional<std::string> trusted_comment_field(std::string_view comment, std::string_view name);

// Reads the next bytes into `buffer`; returns how many, 0 at the end.
using ContentReader = std::function<std::size_t(std::span<std::uint8_t> buffer)>;

// Throws UpdateError unless `signature` by `key` covers the content and its trusted comment.
void verify_signature(const MinisignPublicKey& key, const MinisignSignature& signature, const ContentReader& read);
void verify_signature(const MinisignPublicKey& key, const MinisignSignature& signature,
                      std::span<const std::uint8_t> content);

// As minisign shows it: 16 upper-case hex digits.
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

}  // namespace orvane::shell
