#pragma once
// The update manifest: its address, its fields and the release it offers this build.
//
// Manifest: {"version": "0.5.47", "notes": "...", "pub_date": "2025-01-01T00:00:00Z",
//            "platforms": {"linux-x86_64": {"url": "https://...", "signature": "..."}}}
// `signature` is the text of the release's .minisig file, either as it is or
// base64-encoded as a whole.
#include <stdexcept>
#include <string>
#include <string_view>

#include "main/command.hpp"

namespace orvane::shell {

class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What this build is; fills the address placeholders and picks the platform entry.
struct UpdateTarget {
  std::string current_version;
  std::string target;       // "linux", "windows"
  std::string arch;         // "x86_64", "aarch64"
  std::string bundle_type;  // "bin" (a bare executable on Linux), "msi" (Windows installer)

  std::string platform_key() const { return target + "-" + arch; }
};

UpdateTarget this_build_target(std::string current_version);

// Replaces "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}"
// (percent-encoded); other text is kept as it is.
std::string fill_placeholders(std::string_view address, const UpdateTarget& target);

struct UpdateManifest {
  std::string version;
  std::string notes;
  std::string pub_date;
  Json platforms;  // an object; entries are checked only when one is used
};

struct ReleaseEntry {
  std::string url;
  std::string signature;  // the .minisig text
};

// Throws UpdateError naming the missing or wrongly typed field.
UpdateManifest parse_manifest(std::string_view text);
// The entry for `platform_key`; throws UpdateError when there is none or it is malformed.
ReleaseEntry release_for(const UpdateManifest& manifest, const std::string& platform_key);

// The .minisig text from a manifest's signature field (plain or base64 of it).
std::string decode_signature_field(std::string_view field);

}  // namespace orvane::shell
