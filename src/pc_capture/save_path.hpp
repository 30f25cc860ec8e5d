#pragma once
// Where pc_save_file may write: lexical rules only, no file system access.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvane::pc_capture {

inline constexpr std::string_view kHomeNotFound = "홈 폴더를 찾지 못했어요.";
inline constexpr std::string_view kOutsideHome = "홈 폴더 안에만 저장할 수 있어요.";
inline constexpr std::string_view kUnusableCharacter = "파일 경로에 쓸 수 없는 글자가 있어요.";
inline constexpr std::string_view kHiddenPart = "이름이 점(.)으로 시작하는 숨김 폴더나 파일에는 저장할 수 없어요.";

// HOME, else USERPROFILE. An empty or relative value counts as not found:
// containment in it would mean nothing.
std::optional<std::filesystem::path> home_folder(const std::optional<std::string>& home,
                                                 const std::optional<std::string>& user_profile);

// Refuses U+0000 (the system would cut the name there) and text that is not
// UTF-8, trims Unicode white space, expands "~", "~/..." and "~\...", joins
// relative paths to the home folder and refuses ".." or anything not strictly
// inside it. Below the home folder no part may start with a dot: hidden
// folders hold settings and start-up entries, which a page must never write.
// The result is normalised (no "." or empty components).
struct SavePath {
  std::filesystem::path full;      // the path as the caller will be told
  std::filesystem::path relative;  // the same below the home folder
};
// The path, or the message of its refusal.
using SavePathResult = std::variant<SavePath, std::string_view>;
SavePathResult resolve_save_path(const std::filesystem::path& home, std::string_view raw);

// The name tried for attempt n: n == 1 is the name itself, then
// "{stem} ({n}).{ext}" or "{stem} ({n})".
std::string candidate_name(const std::filesystem::path& file_name, int n);

}  // namespace orvane::pc_capture
