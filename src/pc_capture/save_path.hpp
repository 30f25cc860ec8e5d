#pragma once
// Where pc_save_file may write: lexical rules only, no file system access.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::pc_capture {

inline constexpr std::string_view kHomeNotFound = "홈 폴더를 찾지 못했어요.";
inline constexpr std::string_view kOutsideHome = "홈 폴더 안에만 저장할 수 있어요.";

// HOME, else USERPROFILE. An empty or relative value counts as not found:
// containment in it would mean nothing.
std::optional<std::filesystem::path> home_folder(const std::optional<std::string>& home,
                                                 const std::optional<std::string>& user_profile);

// Trims, expands "~", "~/..." and "~\...", joins relative paths to the home
// folder and refuses ".." or anything not strictly inside it. The result is
// normalised (no "." or empty components).
struct SavePath {
  std::filesystem::path full;      // the path as the caller will be told
  std::filesystem::path relative;  // the same below the home folder
};
std::optional<SavePath> resolve_save_path(const std::filesystem::path& home, std::string_view raw);

// The name tried for attempt n: n == 1 is the name itself, then
// "{stem} ({n}).{ext}" or "{stem} ({n})".
std::string candidate_name(const std::filesystem::path& file_name, int n);

}  // namespace orvane::pc_capture
