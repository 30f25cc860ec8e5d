/*
 * Saves base64 data as a new file below the home folder. The path is resolved by text rules first
 * and the data decoded next, so a refusal of either leaves the disk untouched. Then the folders
 * are opened one inside the other, and the last descriptor anchors the creation, writing and any
 * removal of the file. A taken name leads to the next numbered one; other errors end the call with
 * the system's text.
 */
#include "pc_capture/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <variant>

#include "main/base64.hpp"
#include "pc_capture/save_path.hpp"

namespace orvane::pc_capture {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxNameAttempts = 999;
constexpr std::string_view kNoFreeName = "같은 이름의 파일이 너무 많아요. 다른 이름으로 저장해 주세요.";

std::string system_text(int error) { return std::strerror(error); }

// Owns one file descriptor and closes it at the end of its life; -1 marks an empty, moved-from
// object.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    // Swapping hands the old descriptor to the other object, whose destructor closes it.
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

using FolderOrFailure = std::variant<Descriptor, Outcome>;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder `name` inside `parent`, made when missing. A link is never
// followed: the walk stays in the folders it has opened, whatever is renamed
// or swapped under it meanwhile.
FolderOrFailure enter_folder(int parent, const std::string& name) {
  int fd = ::openat(parent, name.c_str(), kFolderFlags);
  if (fd < 0 && errno == ENOENT) {
    // EEXIST means that someone else made the folder since the first attempt, which is fine. The
    // second open uses the same flags, so a link put there meanwhile is still refused.
    if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return Outcome::failure(system_text(errno));
    fd = ::openat(parent, name.c_str(), kFolderFlags);
  }
  if (fd >= 0) return Descriptor(fd);
  // Kept because fstatat below may overwrite errno.
  const int error = errno;
  struct stat st {};
  // With O_DIRECTORY set, a link may be reported as ENOTDIR instead of ELOOP, so the entry itself
  // is examined too.
  if (error == ELOOP || (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))) {
    return Outcome::failure(std::string(kOutsideHome));
  }
  return Outcome::failure(system_text(error));
}

// An empty relative_parent, for a file directly in the home folder, skips the loop and yields the
// home descriptor.
FolderOrFailure open_folders(const fs::path& home, const fs::path& relative_parent) {
  // The home folder itself may be reached through links: it is the user's.
  const int home_fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home_fd < 0) return Outcome::failure(system_text(errno));
  Descriptor current(home_fd);
  for (const auto& part : relative_parent) {
    auto next = enter_folder(current.get(), part.string());
    if (auto* failed = std::get_if<Outcome>(&next)) return std::move(*failed);
    current = std::move(std::get<Descriptor>(next));
  }
  return current;
}

// A write may take only part of the data, so it goes on from done. On false, errno still holds the
// cause for the caller.
bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Outcome save_file(const platform::Environment& env, const std::string& path, const std::string& base64) {
  const auto home = home_folder(env.get("HOME"), env.get("USERPROFILE"));
  if (!home) return Outcome::failure(std::string(kHomeNotFound));
  const auto resolved = resolve_save_path(*home, path);
  if (const auto* refusal = std::get_if<std::string_view>(&resolved)) return Outcome::failure(std::string(*refusal));
  const SavePath& target = std::get<SavePath>(resolved);

  std::vector<std::uint8_t> bytes;
  try {
    bytes = base64_decode(base64);
  } catch (const Base64Error& e) {
    return Outcome::failure(e.what());
  }

  auto folder = open_folders(*home, target.relative.parent_path());
  if (auto* failed = std::get_if<Outcome>(&folder)) return std::move(*failed);
  // Borrowed from folder, which must stay alive until the last use of dir.
  const int dir = std::get<Descriptor>(folder).get();

  const fs::path file_name = target.full.filename();
  for (int n = 1; n <= kMaxNameAttempts; ++n) {
    const std::string name = candidate_name(file_name, n);
    // O_EXCL makes the check for a free name and the creation one step; an existing file gives
    // EEXIST and the loop tries the next name.
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Outcome::failure(system_text(errno));
    }
    const bool written = write_all(fd, bytes);
    // Saved before close, which may change errno.
    const int write_error = errno;
    // Some file systems report a failed write only on close, so its result counts as well.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      const int error = written ? errno : write_error;
      // A half-written file must not pass for a saved one.
      ::unlinkat(dir, name.c_str(), 0);
      return Outcome::failure(system_text(error));
    }
    // Reports the name actually used, such as "a (2).png" when "a.png" was taken.
    return Outcome::success((target.full.parent_path() / name).string());
  }
  return Outcome::failure(std::string(kNoFreeName));
}

}  // namespace orvane::pc_capture
