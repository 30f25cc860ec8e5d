/*
 * Turns a request path into the ready bytes and MIME type of an embedded file. load() settles the
 * path with resolve_asset_path(), which asks find() about its candidates, then looks the result up
 * again and hands the entry to unpack(). load_first_ending_with() skips that resolution and takes
 * the first match in table order.
 */
#include "shell/embedded_assets.hpp"

#if !ORVANE_ASSETS_STORED
#include <zstd.h>
#endif

namespace orvane::shell {

std::string resolve_asset_path(std::string_view path, const std::function<bool(std::string_view)>& exists) {
  std::string p(path.empty() ? "/" : path);
  if (p.front() != '/') p.insert(p.begin(), '/');
  if (exists(p)) return p;
  // For "docs/" p is now "/docs/"; with the end slashes off, "/docs/index.html" and then
  // "/docs.html" are tried.
  std::string base = p;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") return "/index.html";
  if (const std::string dir_index = base + "/index.html"; exists(dir_index)) return dir_index;
  if (const std::string with_html = base + ".html"; exists(with_html)) return with_html;
  return "/index.html";
}

const EmbeddedFile* AssetStore::find(std::string_view path) const {
  for (const auto& f : files_) {
    if (f.path == path) return &f;
  }
  return nullptr;
}

namespace {

std::optional<AssetStore::Asset> unpack(const EmbeddedFile& file) {
#if ORVANE_ASSETS_STORED
  // Embedded as they are (orvane-embed --stored).
  if (file.size != file.original_size) return std::nullopt;
  return AssetStore::Asset{std::string(file.mime), std::string(reinterpret_cast<const char*>(file.data), file.size)};
#else
  AssetStore::Asset asset{std::string(file.mime), std::string(file.original_size, '\0')};
  const std::size_t n = ZSTD_decompress(asset.bytes.data(), asset.bytes.size(), file.data, file.size);
  // A frame that decodes to fewer bytes than the table states is refused too, so no caller gets an
  // asset with a tail of zero bytes.
  if (ZSTD_isError(n) || n != file.original_size) return std::nullopt;
  return asset;
#endif
}

}  // namespace

std::optional<AssetStore::Asset> AssetStore::load(std::string_view request_path) const {
  const std::string path = resolve_asset_path(request_path, [this](std::string_view p) { return find(p) != nullptr; });
  const EmbeddedFile* file = find(path);
  if (file == nullptr) return std::nullopt;
  return unpack(*file);
}

std::optional<AssetStore::Asset> AssetStore::load_first_ending_with(std::string_view suffix) const {
  for (const auto& f : files_) {
    if (f.path.ends_with(suffix)) return unpack(f);
  }
  return std::nullopt;
}

}  // namespace orvane::shell
