// The save-path rules and the real write below a throwaway home folder that
// holds a link to a folder outside it: whatever the path, nothing is written
// outside the home folder, nothing through a link, and a success names the
// file that now holds the bytes.
#include "pc_capture/save_path.hpp"

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "fuzz_world.hpp"
#include "main/base64.hpp"
#include "pc_capture/save_file.hpp"

namespace {
namespace fs = std::filesystem;

struct Place {
  fs::path root = fs::temp_directory_path() / ("orvane-fuzz-save-" + std::to_string(::getpid()));
  fs::path home = root / "home";
  fs::path outside = root / "outside";
  orvane::testing::FakeEnvironment env;
  bool dirty = false;

  Place() {
    fs::remove_all(root);
    fs::create_directories(outside);
    build();
    env.vars["HOME"] = home.string();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("orvane-fuzz-save-" + std::to_string(::getpid())), ec);
    });
  }
  void build() {
    fs::create_directories(home / "shots");
    fs::create_directory_symlink(outside, home / "link");
    fs::create_directory_symlink(home / "shots", home / "inner-link");
    std::ofstream(home / "shots" / "taken.jpg") << "old";
  }
  // Removes what the last call added, leaving the fixture as built.
  void reset() {
    for (const auto& entry : fs::directory_iterator(home)) {
      const auto name = entry.path().filename();
      if (name != "shots" && name != "link" && name != "inner-link") fs::remove_all(entry.path());
    }
    for (const auto& entry : fs::directory_iterator(home / "shots")) {
      if (entry.path().filename() != "taken.jpg") fs::remove_all(entry.path());
    }
  }
};

bool is_below(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return i != inner.end();
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  using namespace orvane::pc_capture;
  static Place place;
  FuzzedDataProvider input(data, size);
  const std::string raw = input.ConsumeRandomLengthString(256);
  const bool encode = input.ConsumeBool();
  const std::string rest = input.ConsumeRemainingBytesAsString();
  const std::string base64 = encode ? base64_encode(rest) : rest;

  // The lexical rules alone.
  const auto resolved = resolve_save_path(place.home, raw);
  if (const auto* path = std::get_if<SavePath>(&resolved)) {
    fuzzing::require(is_below(path->full, place.home));
    fuzzing::require(raw.find('\0') == std::string::npos);
    for (const auto& part : path->relative) {
      fuzzing::require(part != ".." && part != "." && !part.string().starts_with('.'));
    }
  }

  // Only a call that got past its checks may have touched the disk.
  if (place.dirty) place.reset();
  bool decodes = true;
  try {
    (void)base64_decode(base64);
  } catch (const Base64Error&) {
    decodes = false;
  }
  place.dirty = std::holds_alternative<SavePath>(resolved) && decodes;
  const Outcome saved = save_file(place.env, raw, base64);
  fuzzing::require(fs::is_empty(place.outside));
  fuzzing::require(contents(place.home / "shots" / "taken.jpg") == "old");
  if (saved.ok()) {
    fuzzing::require(std::holds_alternative<SavePath>(resolved));
    const std::string reported = saved.value().get<std::string>();
    // The name reported is the name written: the system would cut it at a NUL.
    fuzzing::require(reported.find('\0') == std::string::npos);
    const fs::path written = reported;
    fuzzing::require(is_below(written, place.home));
    // Written where it says, not through a link.
    const fs::path relative = written.lexically_relative(place.home);
    fuzzing::require(*relative.begin() != "link" && *relative.begin() != "inner-link");
    fuzzing::require(fs::is_regular_file(fs::symlink_status(written)));
    const auto bytes = base64_decode(base64);
    fuzzing::require(contents(written) == std::string(bytes.begin(), bytes.end()));
  }
  return 0;
}
