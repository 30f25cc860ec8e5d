// The update manifest as the update address may answer it: every malformed
// field is an UpdateError, never another exception or a crash.
#include "shell/update_manifest.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_world.hpp"
#include "shell/minisign.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const shell::UpdateTarget target = shell::this_build_target("0.5.46");
  (void)shell::fill_placeholders(text, target);
  try {
    const shell::UpdateManifest manifest = shell::parse_manifest(text);
    const shell::ReleaseEntry entry = shell::release_for(manifest, target.platform_key());
    (void)shell::parse_signature(shell::decode_signature_field(entry.signature));
  } catch (const shell::UpdateError&) {
  }
  return 0;
}
