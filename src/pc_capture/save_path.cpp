/*
 * Decides by text alone where a file may be saved. The raw path is trimmed, expanded and made
 * absolute, then compared with the home folder part by part, and the result is rebuilt from the
 * checked parts. Refusals come back as messages, not exceptions. Numbered names for taken files
 * are made here too.
 */
#include "pc_capture/save_path.hpp"

#include <vector>

#include "main/utf8.hpp"
#include "main/utf8_path.hpp"

namespace orvane::pc_capture {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> trim_white_space(std::string_view raw) {
  const auto cps = decode_utf8(raw);
  if (!cps) return std::nullopt;
  std::u32string_view view(*cps);
  while (!view.empty() && is_unicode_white_space(view.front())) view.remove_prefix(1);
  while (!view.empty() && is_unicode_white_space(view.back())) view.remove_suffix(1);
  return encode_utf8(view);
}

// Components without "." and empty ones; nothing when ".." appears.
std::optional<std::vector<fs::path>> components(const fs::path& p) {
  std::vector<fs::path> out;
  for (const auto& c : p) {
    if (c == "..") return std::nullopt;
    if (c.empty() || c == ".") continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<fs::path> home_folder(const std::optional<std::string>& home,
                                    const std::optional<std::string>& user_profile) {
  // A set but empty HOME is still chosen, so it ends as not found and USERPROFILE isn't tried.
  const auto& chosen = home ? home : user_profile;
  if (!chosen || chosen->empty()) return std::nullopt;
  fs::path p = path_from_utf8(*chosen);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

SavePathResult resolve_save_path(const fs::path& home, std::string_view raw) {
  if (raw.find('\0') != std::string_view::npos) return kUnusableCharacter;
  const auto text = trim_white_space(raw);
  if (!text) return kUnusableCharacter;
  const std::string_view trimmed = *text;
  std::string expanded;
  if (trimmed == "~") {
    expanded = utf8_from_path(home);
  } else if (trimmed.starts_with("~/") || trimmed.starts_with("~\\")) {
    // substr(1) drops only the tilde: "~/a.png" under /home/me becomes "/home/me/a.png".
    expanded = utf8_from_path(home) + std::string(trimmed.substr(1));
  } else {
    expanded = std::string(trimmed);
  }
  fs::path path = path_from_utf8(expanded);
  if (!path.is_absolute()) path = home / path;

  const auto home_parts = components(home);
  const auto parts = components(path);
  // The path needs at least one part more than the home folder, so the home folder itself is
  // refused.
  if (!home_parts || !parts || parts->size() <= home_parts->size()) return kOutsideHome;
  for (std::size_t i = 0; i < home_parts->size(); ++i) {
    // Whole parts are compared, so /home/anna doesn't pass as inside /home/ann, as it would with a
    // text prefix.
    if ((*parts)[i] != (*home_parts)[i]) return kOutsideHome;
  }
  SavePath out;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    out.full /= (*parts)[i];
    // The home folder's own parts skip the dot check and stay out of relative.
    if (i < home_parts->size()) continue;
    if (utf8_from_path((*parts)[i]).starts_with('.')) return kHiddenPart;
    out.relative /= (*parts)[i];
  }
  return out;
}

std::string candidate_name(const fs::path& file_name, int n) {
  if (n <= 1) return utf8_from_path(file_name);
  // Only the last extension is split off: "a.tar.gz" with n 2 gives "a.tar (2).gz".
  const std::string stem = file_name.has_stem() ? utf8_from_path(file_name.stem()) : "capture";
  return stem + " (" + std::to_string(n) + ")" + utf8_from_path(file_name.extension());
}

}  // namespace orvane::pc_capture
