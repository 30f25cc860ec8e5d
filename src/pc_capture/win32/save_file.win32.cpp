// pc_save_file on Windows. Every folder on the way down is opened, checked not
// to be a link or junction and held open without delete sharing, so that it
// cannot be renamed or swapped for a link until the file is written.
#include "pc_capture/save_file.hpp"

#include <windows.h>

#include <variant>
#include <vector>

#include "main/base64.hpp"
#include "main/utf8_path.hpp"
#include "pc_capture/save_path.hpp"
#include "platform/win32/text.win32.hpp"

namespace orvane::pc_capture {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxNameAttempts = 999;

Outcome system_failure(DWORD error) { return Outcome::failure(platform::win32::system_text(error)); }

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// The folder itself, never what a link in its place points to.
Handle open_folder(const fs::path& path) {
  return Handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool is_plain_folder(const Handle& folder) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(folder.get(), &info)) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

Outcome save_file(const platform::Environment& env, const std::string& path, const std::string& base64) {
  const auto home = home_folder(env.get("HOME"), env.get("USERPROFILE"));
  if (!home) return Outcome::failure(std::string(kHomeNotFound));
  const auto resolved = resolve_save_path(*home, path);
  if (const auto* refusal = std::get_if<std::string_view>(&resolved)) return Outcome::failure(std::string(*refusal));
  const SavePath* target = &std::get<SavePath>(resolved);

  std::vector<std::uint8_t> bytes;
  try {
    bytes = base64_decode(base64);
  } catch (const Base64Error& e) {
    return Outcome::failure(e.what());
  }

  // The home folder may itself be a link (a moved profile); below it, none may.
  std::vector<Handle> held;
  held.push_back(Handle(CreateFileW(home->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  if (!held.back().valid()) return system_failure(GetLastError());
  fs::path folder = *home;
  for (const auto& part : target->relative.parent_path()) {
    folder /= part;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return system_failure(GetLastError());
    }
    Handle h = open_folder(folder);
    if (!h.valid()) return system_failure(GetLastError());
    if (!is_plain_folder(h)) return Outcome::failure(std::string(kOutsideHome));
    held.push_back(std::move(h));
  }

  const fs::path file_name = target->full.filename();
  for (int n = 1; n <= kMaxNameAttempts; ++n) {
    const std::string name = candidate_name(file_name, n);
    const fs::path file = folder / path_from_utf8(name);
    Handle out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!out.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return system_failure(error);
    }
    std::size_t done = 0;
    DWORD error = ERROR_SUCCESS;
    while (done < bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
      DWORD written = 0;
      if (!WriteFile(out.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) {
        error = GetLastError();
        break;
      }
      done += written;
    }
    if (error != ERROR_SUCCESS) {
      // A half-written file must not pass for a saved one.
      out.reset();
      DeleteFileW(file.c_str());
      return system_failure(error);
    }
    return Outcome::success(utf8_from_path(target->full.parent_path() / path_from_utf8(name)));
  }
  return Outcome::failure("같은 이름의 파일이 너무 많아요. 다른 이름으로 저장해 주세요.");
}

}  // namespace orvane::pc_capture
