#pragma once
// The interface files compressed into the executable, and the rule by which
// a request path finds one.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::shell {

struct EmbeddedFile {
  std::string_view path;  // "/index.html"
  std::string_view mime;
  const unsigned char* data;  // zstd frame
  std::size_t size;
  std::size_t original_size;
};

// Defined by the generated source linked into the app.
std::span<const EmbeddedFile> embedded_files();

// `path` itself, then "{path}/index.html", then "{path}.html", then
// "/index.html": the interface's own routes always load the interface.
// `path` is the request path without query or fragment.
std::string resolve_asset_path(std::string_view path, const std::function<bool(std::string_view)>& exists);

class AssetStore {
 public:
  explicit AssetStore(std::span<const EmbeddedFile> files) : files_(files) {}

  struct Asset {
    std::string mime;
    std::string bytes;
  };
  // Resolves with the fallback rule and decompresses; nothing only when the
  // table has no index.html at all.
  std::optional<Asset> load(std::string_view request_path) const;
  // The first embedded file whose name ends with `suffix` (the app's picture).
  std::optional<Asset> load_first_ending_with(std::string_view suffix) const;

 private:
  const EmbeddedFile* find(std::string_view path) const;
  std::span<const EmbeddedFile> files_;
};

}  // namespace orvane::shell
