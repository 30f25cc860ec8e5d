#include "shell/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "main/base64.hpp"
#include "shell/update_manifest.hpp"

namespace orvane::shell {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::size_t kMaxLegacyContent = std::size_t{1} << 30;

const std::string kBadSignatureForm = "업데이트 서명 형식이 올바르지 않아요.";
const std::string kBadKeyForm = "업데이트 공개 키 형식이 올바르지 않아요.";

void ensure_sodium() {
  if (sodium_init() < 0) throw UpdateError("서명 확인 도구를 준비하지 못했어요.");
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    auto line = text.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::uint8_t> decode(std::string_view b64, const std::string& error) {
  try {
    return base64_decode(b64);
  } catch (const Base64Error&) {
    throw UpdateError(error);
  }
}

MinisignPublicKey key_from_line(std::string_view line) {
  const auto raw = decode(line, kBadKeyForm);
  if (raw.size() != 42 || raw[0] != 'E' || raw[1] != 'd') throw UpdateError(kBadKeyForm);
  MinisignPublicKey key;
  std::copy_n(raw.begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw.begin() + 10, 32, key.key.begin());
  return key;
}

void check_global_signature(const MinisignPublicKey& key, const MinisignSignature& sig) {
  std::vector<std::uint8_t> signed_part(sig.signature.begin(), sig.signature.end());
  signed_part.insert(signed_part.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), signed_part.data(), signed_part.size(),
                                  key.key.data()) != 0) {
    throw UpdateError("업데이트 서명의 신뢰 주석이 올바르지 않아요. 설치하지 않았어요.");
  }
}

void check_key_id(const MinisignPublicKey& key, const MinisignSignature& sig) {
  if (key.key_id != sig.key_id) {
    throw UpdateError("업데이트 파일이 알 수 없는 키(" + key_id_text(sig.key_id) +
                      ")로 서명됐어요. 설치하지 않았어요.");
  }
}

[[noreturn]] void bad_signature() {
  throw UpdateError("업데이트 파일의 서명이 올바르지 않아요. 파일이 손상됐거나 바뀌었어요. 설치하지 않았어요.");
}

}  // namespace

std::string key_id_text(const std::array<std::uint8_t, 8>& key_id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (auto it = key_id.rbegin(); it != key_id.rend(); ++it) {
    out.push_back(kHex[*it >> 4]);
    out.push_back(kHex[*it & 15]);
  }
  return out;
}

MinisignPublicKey parse_public_key_file(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted.substr(0, kUntrusted.size() - 1))) {
    throw UpdateError(kBadKeyForm);
  }
  return key_from_line(lines[1]);
}

MinisignPublicKey parse_public_key_setting(std::string_view setting) {
  if (setting.empty()) throw UpdateError("업데이트 공개 키가 설정되지 않았어요.");
  const auto raw = decode(setting, kBadKeyForm);
  const std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
  if (text.starts_with("untrusted comment:")) return parse_public_key_file(text);
  return key_from_line(setting);
}

MinisignSignature parse_signature(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrusted)) {
    throw UpdateError(kBadSignatureForm);
  }
  MinisignSignature sig;
  const auto raw = decode(lines[1], kBadSignatureForm);
  if (raw.size() != 74 || raw[0] != 'E' || (raw[1] != 'D' && raw[1] != 'd')) throw UpdateError(kBadSignatureForm);
  sig.prehashed = raw[1] == 'D';
  std::copy_n(raw.begin() + 2, 8, sig.key_id.begin());
  std::copy_n(raw.begin() + 10, 64, sig.signature.begin());
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  const auto global = decode(lines[3], kBadSignatureForm);
  if (global.size() != 64) throw UpdateError(kBadSignatureForm);
  std::copy_n(global.begin(), 64, sig.global_signature.begin());
  return sig;
}

void verify_trusted_comment(const MinisignPublicKey& key, const MinisignSignature& sig) {
  ensure_sodium();
  check_key_id(key, sig);
  check_global_signature(key, sig);
}

std::optional<std::string> trusted_comment_field(std::string_view comment, std::string_view name) {
  std::optional<std::string> found;
  while (true) {
    const auto tab = comment.find('\t');
    const auto field = comment.substr(0, tab);
    const auto colon = field.find(':');
    if (colon != std::string_view::npos && field.substr(0, colon) == name) {
      if (found) throw UpdateError("업데이트 서명의 신뢰 주석에 " + std::string(name) + " 값이 두 번 있어요.");
      found = std::string(field.substr(colon + 1));
    }
    if (tab == std::string_view::npos) return found;
    comment.remove_prefix(tab + 1);
  }
}

void verify_signature(const MinisignPublicKey& key, const MinisignSignature& sig, const ContentReader& read) {
  // The trusted comment first: it is cheap and a forged one says nothing about the file.
  verify_trusted_comment(key, sig);
  std::vector<std::uint8_t> buffer(64 * 1024);
  if (sig.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    while (const std::size_t n = read(buffer)) crypto_generichash_update(&state, buffer.data(), n);
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    if (crypto_sign_verify_detached(sig.signature.data(), hash.data(), hash.size(), key.key.data()) != 0) {
      bad_signature();
    }
    return;
  }
  std::vector<std::uint8_t> content;
  while (const std::size_t n = read(buffer)) {
    if (content.size() + n > kMaxLegacyContent) bad_signature();
    content.insert(content.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (crypto_sign_verify_detached(sig.signature.data(), content.data(), content.size(), key.key.data()) != 0) {
    bad_signature();
  }
}

void verify_signature(const MinisignPublicKey& key, const MinisignSignature& sig,
                      std::span<const std::uint8_t> content) {
  verify_signature(key, sig, [content](std::span<std::uint8_t> buffer) mutable {
    const std::size_t n = std::min(buffer.size(), content.size());
    if (n > 0) std::memcpy(buffer.data(), content.data(), n);
    content = content.subspan(n);
    return n;
  });
}

}  // namespace orvane::shell
