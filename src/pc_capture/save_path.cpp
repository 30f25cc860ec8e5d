#include "pc_capture/save_path.hpp"

#include <vector>

#include "main/utf8_path.hpp"

namespace orvane::pc_capture {
namespace fs = std::filesystem;
namespace {

bool is_trim_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_trim_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_trim_space(s.back())) s.remove_suffix(1);
  return s;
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
  const auto& chosen = home ? home : user_profile;
  if (!chosen || chosen->empty()) return std::nullopt;
  fs::path p = path_from_utf8(*chosen);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

std::optional<SavePath> resolve_save_path(const fs::path& home, std::string_view raw) {
  const std::string_view trimmed = trim(raw);
  std::string expanded;
  if (trimmed == "~") {
    expanded = utf8_from_path(home);
  } else if (trimmed.starts_with("~/") || trimmed.starts_with("~\\")) {
    expanded = utf8_from_path(home) + std::string(trimmed.substr(1));
  } else {
    expanded = std::string(trimmed);
  }
  fs::path path = path_from_utf8(expanded);
  if (!path.is_absolute()) path = home / path;

  const auto home_parts = components(home);
  const auto parts = components(path);
  if (!home_parts || !parts || parts->size() <= home_parts->size()) return std::nullopt;
  for (std::size_t i = 0; i < home_parts->size(); ++i) {
    if ((*parts)[i] != (*home_parts)[i]) return std::nullopt;
  }
  SavePath out;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    out.full /= (*parts)[i];
    if (i >= home_parts->size()) out.relative /= (*parts)[i];
  }
  return out;
}

std::string candidate_name(const fs::path& file_name, int n) {
  if (n <= 1) return utf8_from_path(file_name);
  const std::string stem = file_name.has_stem() ? utf8_from_path(file_name.stem()) : "capture";
  return stem + " (" + std::to_string(n) + ")" + utf8_from_path(file_name.extension());
}

}  // namespace orvane::pc_capture
