/*
 * Turns the update manifest's text into checked values. The target built for this system fills the
 * manifest address and names the platform entry, parse_manifest checks the top-level fields,
 * release_for picks one entry, and decode_signature_field yields the signature text. Bad manifest
 * content ends in an UpdateError with a readable message. Nothing is fetched or verified
 * cryptographically here.
 */
#include "shell/update_manifest.hpp"

#include "main/base64.hpp"

namespace orvane::shell {
namespace {

constexpr std::string_view kSignatureStart = "untrusted comment:";

std::string percent_encode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned so that bytes from 0x80 up give a valid table index after the shift. For
  // example '+' is 0x2B, which gives digits 2 and 11, so "1.2.0+5" becomes "1.2.0%2B5".
  for (unsigned char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string optional_text(const Json& doc, const char* key) {
  const auto it = doc.find(key);
  // Absent and null both count as empty text; any other type that is not a string is an error.
  if (it == doc.end() || it->is_null()) return {};
  if (!it->is_string()) throw UpdateError(std::string("업데이트 정보의 ") + key + " 값이 글자가 아니에요.");
  return it->get<std::string>();
}

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // A non-blank character is known to exist by now, so the backward search cannot come back
  // empty-handed.
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// The system and processor are fixed at compile time, and an unsupported one stops the build. On
// 64-bit x86 Linux the platform key becomes "linux-x86_64".
UpdateTarget this_build_target(std::string current_version) {
  UpdateTarget t;
  t.current_version = std::move(current_version);
#if defined(_WIN32)
  t.target = "windows";
  t.bundle_type = "msi";
#elif defined(__linux__)
  t.target = "linux";
  t.bundle_type = "bin";
#else
#error "no update target for this system"
#endif
#if defined(__x86_64__) || defined(_M_X64)
  t.arch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  t.arch = "aarch64";
#else
#error "no update target for this processor"
#endif
  return t;
}

std::string fill_placeholders(std::string_view address, const UpdateTarget& target) {
  const std::pair<std::string_view, const std::string*> names[] = {
      {"{{current_version}}", &target.current_version},
      {"{{target}}", &target.target},
      {"{{arch}}", &target.arch},
      {"{{bundle_type}}", &target.bundle_type},
  };
  std::string out;
  std::size_t i = 0;
  // One pass from left to right: a filled-in value goes straight to the output and is not scanned
  // again, so braces inside it cannot trigger another replacement. An unknown placeholder is
  // copied character by character.
  while (i < address.size()) {
    bool replaced = false;
    for (const auto& [name, value] : names) {
      if (address.substr(i).starts_with(name)) {
        out += percent_encode(*value);
        i += name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(address[i++]);
  }
  return out;
}

UpdateManifest parse_manifest(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, so it is reported as an
  // UpdateError like a document that is not an object.
  const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) throw UpdateError("업데이트 정보를 읽지 못했어요. JSON 객체가 아니에요.");
  UpdateManifest m;
  const auto version = doc.find("version");
  if (version == doc.end() || version->is_null()) throw UpdateError("업데이트 정보에 version 값이 없어요.");
  if (!version->is_string()) throw UpdateError("업데이트 정보의 version 값이 글자가 아니에요.");
  m.version = version->get<std::string>();
  m.notes = optional_text(doc, "notes");
  m.pub_date = optional_text(doc, "pub_date");
  const auto platforms = doc.find("platforms");
  if (platforms == doc.end() || platforms->is_null()) throw UpdateError("업데이트 정보에 platforms 값이 없어요.");
  if (!platforms->is_object()) throw UpdateError("업데이트 정보의 platforms 값이 객체가 아니에요.");
  m.platforms = *platforms;
  return m;
}

ReleaseEntry release_for(const UpdateManifest& manifest, const std::string& platform_key) {
  const auto entry = manifest.platforms.find(platform_key);
  // A null entry is treated like an absent one: no release for this device.
  if (entry == manifest.platforms.end() || entry->is_null()) {
    throw UpdateError("이 기기(" + platform_key + ")용 업데이트가 없어요.");
  }
  if (!entry->is_object()) throw UpdateError("업데이트 정보의 " + platform_key + " 항목이 객체가 아니에요.");
  ReleaseEntry release;
  // Both fields go through the same test, and an empty string is refused just like a missing one.
  for (auto [key, out] : {std::pair{"url", &release.url}, std::pair{"signature", &release.signature}}) {
    const auto it = entry->find(key);
    if (it == entry->end() || !it->is_string() || it->get<std::string>().empty()) {
      throw UpdateError("업데이트 정보의 " + platform_key + " 항목에 " + key + " 값이 없거나 글자가 아니에요.");
    }
    *out = it->get<std::string>();
  }
  return release;
}

std::string decode_signature_field(std::string_view field) {
  const auto text = trim(field);
  if (text.starts_with(kSignatureStart)) return std::string(text);
  // Without the plain marker the field is taken as base64; inner white space is dropped first so
  // that wrapped lines still decode.
  std::string compact;
  for (char c : text) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') compact.push_back(c);
  }
  try {
    const auto bytes = base64_decode(compact);
    std::string decoded(bytes.begin(), bytes.end());
    // Decoded text must begin with the same marker. If it does not, or decoding fails, control
    // falls through to the single error below.
    if (decoded.starts_with(kSignatureStart)) return decoded;
  } catch (const Base64Error&) {
  }
  throw UpdateError("업데이트 서명 형식이 올바르지 않아요.");
}

}  // namespace orvane::shell
