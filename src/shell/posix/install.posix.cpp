// Linux and other POSIX systems: the release is the new executable itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/process.hpp"
#include "shell/release_install.hpp"
#include "shell/update_manifest.hpp"

namespace orvane::shell {
namespace {

std::string system_text(int err) { return std::strerror(err); }

[[noreturn]] void install_failed(const std::string& what, int err) {
  throw UpdateError("업데이트를 설치하지 못했어요. " + what + ": " + system_text(err));
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  int close_checked() {
    const int rc = ::close(std::exchange(fd_, -1));
    return rc == 0 ? 0 : errno;
  }

 private:
  void reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }
  int fd_;
};

int write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return 0;
}

// The new executable while it is written beside the old one. Where the system
// allows, it has no name until it is whole, so a crash or a kill mid-copy
// leaves nothing behind; otherwise it gets a hidden temporary name at once.
// Either way the name is removed again unless the file was put in place.
class PendingFile {
 public:
  PendingFile(const std::filesystem::path& folder, std::string pattern) : pattern_(std::move(pattern)) {
#ifdef O_TMPFILE
    // Named later through /proc, so only where it is mounted.
    if (::access("/proc/self/fd", X_OK) == 0) {
      fd_ = Fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0700));
      if (fd_.get() >= 0) return;
    }
#endif
    path_ = pattern_;
    fd_ = Fd(::mkostemp(path_.data(), O_CLOEXEC));
    if (fd_.get() < 0) {
      path_.clear();
      install_failed(folder.string(), errno);
    }
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int fd() const { return fd_.get(); }
  const std::string& where() const { return path_.empty() ? pattern_ : path_; }

  // Gives a nameless file its temporary name, next to where it goes.
  void name() {
    if (!path_.empty()) return;
    const std::string from = "/proc/self/fd/" + std::to_string(fd_.get());
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = pattern_;
      for (std::size_t i = candidate.size() - 6; i < candidate.size(); ++i) {
        candidate[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
      }
      if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        path_ = std::move(candidate);
        return;
      }
      if (errno != EEXIST) install_failed(pattern_, errno);
    }
    install_failed(pattern_, EEXIST);
  }

  // Closes it, reporting a failed close as a failed write.
  void close() {
    if (const int err = fd_.close_checked()) install_failed(where(), err);
  }

  // The file is in place under its final name; nothing to remove.
  void placed() { path_.clear(); }

 private:
  std::string pattern_;  // ends in XXXXXX
  std::string path_;     // its temporary name, once it has one
  Fd fd_;
};

// Swaps the new executable in next to the running one: a temporary file in
// the same folder, renamed over the old name, so the name always holds one
// whole executable.
class ExecutableSwap final : public ReleaseInstaller {
 public:
  explicit ExecutableSwap(std::filesystem::path target) : target_(std::move(target)) {}

  void install(const StagedFile& release, std::stop_token stop) override {
    if (target_.empty()) throw UpdateError("업데이트를 설치하지 못했어요. 실행 파일 위치를 찾지 못했어요.");
    const auto folder = target_.parent_path();
    PendingFile out(folder, (folder / ("." + target_.filename().string() + ".update-XXXXXX")).string());
    const auto stop_if_asked = [&stop] {
      if (stop.stop_requested()) throw UpdateError("앱을 닫는 중이라 업데이트 설치를 멈췄어요.");
    };

    const auto read = release.reader();
    std::array<std::uint8_t, 64 * 1024> buffer{};
    std::uint64_t copied = 0;
    while (const std::size_t n = read(buffer)) {
      stop_if_asked();
      if (const int err = write_all(out.fd(), {buffer.data(), n})) install_failed(out.where(), err);
      copied += n;
    }
    if (copied != release.size()) throw UpdateError("업데이트를 설치하지 못했어요. 내려받은 파일을 다 읽지 못했어요.");
    if (::fchmod(out.fd(), 0755) != 0) install_failed(out.where(), errno);
    if (::fsync(out.fd()) != 0) install_failed(out.where(), errno);
    stop_if_asked();
    out.name();
    out.close();
    if (::rename(out.where().c_str(), target_.c_str()) != 0) install_failed(target_.string(), errno);
    out.placed();
    // The rename itself is durable only once the folder is synced.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
  }

 private:
  std::filesystem::path target_;
};

}  // namespace

struct StagedFile::Impl {
  Fd fd;
  std::uint64_t size = 0;
};

StagedFile::StagedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedFile::StagedFile(StagedFile&&) noexcept = default;
StagedFile& StagedFile::operator=(StagedFile&&) noexcept = default;
StagedFile::~StagedFile() = default;

StagedFile StagedFile::create() {
  std::string path = (std::filesystem::temp_directory_path() / "orvane-update-XXXXXX").string();
  auto impl = std::make_unique<Impl>();
  impl->fd = Fd(::mkostemp(path.data(), O_CLOEXEC));  // mode 0600
  if (impl->fd.get() < 0) {
    throw UpdateError("업데이트를 받을 임시 파일을 만들지 못했어요: " + system_text(errno));
  }
  // Nameless from here on: nobody can open or replace it, and nothing is left behind.
  ::unlink(path.c_str());
  return StagedFile(std::move(impl));
}

void StagedFile::append(std::span<const std::uint8_t> bytes) {
  if (const int err = write_all(impl_->fd.get(), bytes)) {
    throw UpdateError("업데이트 파일을 저장하지 못했어요: " + system_text(err));
  }
  impl_->size += bytes.size();
}

std::uint64_t StagedFile::size() const { return impl_->size; }

ContentReader StagedFile::reader() const {
  return [fd = impl_->fd.get(), offset = off_t{0}](std::span<std::uint8_t> buffer) mutable -> std::size_t {
    for (;;) {
      const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw UpdateError("내려받은 업데이트 파일을 읽지 못했어요: " + system_text(errno));
      offset += n;
      return static_cast<std::size_t>(n);
    }
  };
}

std::unique_ptr<ReleaseInstaller> make_release_installer(const UpdateConfig& config) {
  return std::make_unique<ExecutableSwap>(config.install_target.empty() ? platform::current_executable()
                                                                        : config.install_target);
}

}  // namespace orvane::shell
