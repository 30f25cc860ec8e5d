// Linux and other POSIX systems: the release is the new executable itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

// Swaps the new executable in next to the running one: a temporary file in
// the same folder, renamed over the old name, so the name always holds one
// whole executable.
class ExecutableSwap final : public ReleaseInstaller {
 public:
  explicit ExecutableSwap(std::filesystem::path target) : target_(std::move(target)) {}

  void install(const StagedFile& release) override {
    if (target_.empty()) throw UpdateError("업데이트를 설치하지 못했어요. 실행 파일 위치를 찾지 못했어요.");
    const auto folder = target_.parent_path();
    std::string temp = (folder / ("." + target_.filename().string() + ".update-XXXXXX")).string();
    Fd out(::mkstemp(temp.data()));
    if (out.get() < 0) install_failed(folder.string(), errno);
    struct Cleanup {
      const std::string& path;
      bool armed = true;
      ~Cleanup() {
        if (armed) ::unlink(path.c_str());
      }
    } cleanup{temp};

    const auto read = release.reader();
    std::array<std::uint8_t, 64 * 1024> buffer{};
    std::uint64_t copied = 0;
    while (const std::size_t n = read(buffer)) {
      if (const int err = write_all(out.get(), {buffer.data(), n})) install_failed(temp, err);
      copied += n;
    }
    if (copied != release.size()) throw UpdateError("업데이트를 설치하지 못했어요. 내려받은 파일을 다 읽지 못했어요.");
    if (::fchmod(out.get(), 0755) != 0) install_failed(temp, errno);
    if (::fsync(out.get()) != 0) install_failed(temp, errno);
    if (const int err = out.close_checked()) install_failed(temp, err);
    if (::rename(temp.c_str(), target_.c_str()) != 0) install_failed(target_.string(), errno);
    cleanup.armed = false;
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
  return std::make_unique<ExecutableSwap>(config.install_target.empty() ? platform::current_executable() : config.install_target);
}

}  // namespace orvane::shell
