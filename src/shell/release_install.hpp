#pragma once
// The platform half of the updater: where a downloaded release waits, and how
// it is put in place. POSIX: posix/install.posix.cpp; Windows: win32/install.win32.cpp.
#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>

#include "shell/minisign.hpp"
#include "shell/updater.hpp"

namespace orvane::shell {

// A private temporary file that only this process can reach; gone when destroyed.
class StagedFile {
 public:
  static StagedFile create();  // throws UpdateError
  StagedFile(StagedFile&&) noexcept;
  StagedFile& operator=(StagedFile&&) noexcept;
  ~StagedFile();

  void append(std::span<const std::uint8_t> bytes);
  std::uint64_t size() const;
  // Reads the file from its start.
  ContentReader reader() const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  explicit StagedFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class ReleaseInstaller {
 public:
  virtual ~ReleaseInstaller() = default;
  // Puts a verified release in place; throws UpdateError and leaves the
  // installed application as it was when that fails or `stop` is requested.
  virtual void install(const StagedFile& release, std::stop_token stop) = 0;
};

std::unique_ptr<ReleaseInstaller> make_release_installer(const UpdateConfig& config);

}  // namespace orvane::shell
