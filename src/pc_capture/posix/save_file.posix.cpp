#include "pc_capture/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <variant>

#include "main/base64.hpp"
#include "pc_capture/save_path.hpp"

namespace orvane::pc_capture {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxNameAttempts = 999;

std::string system_text(int error) { return std::strerror(error); }

bool is_within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Returns the resolved folder, or the failure to report.
std::variant<fs::path, Outcome> make_folders(const fs::path& real_home, const fs::path& relative_parent) {
  fs::path current = real_home;
  for (const auto& part : relative_parent) {
    const fs::path next = current / part;
    struct stat st{};
    if (::lstat(next.c_str(), &st) != 0) {
      if (errno != ENOENT) return Outcome::failure(system_text(errno));
      if (::mkdir(next.c_str(), 0755) != 0 && errno != EEXIST) return Outcome::failure(system_text(errno));
    }
    std::error_code ec;
    const fs::path resolved = fs::canonical(next, ec);
    if (ec) return Outcome::failure(ec.message());
    if (!is_within(resolved, real_home)) return Outcome::failure(std::string(kOutsideHome));
    if (!fs::is_directory(resolved, ec)) return Outcome::failure(system_text(ENOTDIR));
    current = resolved;
  }
  return current;
}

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
  const auto target = resolve_save_path(*home, path);
  if (!target) return Outcome::failure(std::string(kOutsideHome));

  std::vector<std::uint8_t> bytes;
  try {
    bytes = base64_decode(base64);
  } catch (const Base64Error& e) {
    return Outcome::failure(e.what());
  }

  std::error_code ec;
  const fs::path real_home = fs::canonical(*home, ec);
  if (ec) return Outcome::failure(ec.message());
  auto folder = make_folders(real_home, target->relative.parent_path());
  if (auto* failed = std::get_if<Outcome>(&folder)) return *failed;
  const fs::path& real_folder = std::get<fs::path>(folder);

  const fs::path file_name = target->full.filename();
  for (int n = 1; n <= kMaxNameAttempts; ++n) {
    const std::string name = candidate_name(file_name, n);
    const fs::path real_file = real_folder / name;
    const int fd = ::open(real_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Outcome::failure(system_text(errno));
    }
    const bool written = write_all(fd, bytes);
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      // A half-written file must not pass for a saved one.
      ::unlink(real_file.c_str());
      return Outcome::failure(system_text(written ? errno : write_error));
    }
    return Outcome::success((target->full.parent_path() / name).string());
  }
  return Outcome::failure("같은 이름의 파일이 너무 많아요. 다른 이름으로 저장해 주세요.");
}

}  // namespace orvane::pc_capture
