// Windows: the release is an MSI package, run by the system installer in the
// configured mode; the package starts the application again when it is done.
#include <windows.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

#include "shell/release_install.hpp"
#include "shell/update_manifest.hpp"

namespace orvane::shell {
namespace {

std::string system_text(DWORD err) {
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n > 0 ? std::wstring(text, n) : L"error " + std::to_wstring(err);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.')) wide.pop_back();
  const int len =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), len, nullptr, nullptr);
  return out;
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void reset() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

std::wstring random_suffix() {
  // Only needs to be unlikely to collide: CREATE_NEW refuses a file planted under the name.
  std::random_device random;
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring out;
  for (int i = 0; i < 24; ++i) out.push_back(kHex[random() & 15]);
  return out;
}

std::wstring install_mode_switch(const std::string& mode) {
  if (mode == "quiet") return L"/quiet";
  if (mode == "basicUi") return L"/qb";
  return L"/passive";  // a progress window, no questions
}

}  // namespace

struct StagedFile::Impl {
  std::filesystem::path path;
  Handle file;
  bool sealed = false;
  std::uint64_t size = 0;

  // Once written: read-only, and nobody else may write it while we hold it.
  void seal() {
    if (sealed) return;
    file.reset();
    file = Handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file.valid()) throw UpdateError("내려받은 업데이트 파일을 열지 못했어요: " + system_text(GetLastError()));
    sealed = true;
  }
  ~Impl() {
    file.reset();
    if (!path.empty()) DeleteFileW(path.c_str());
  }
};

StagedFile::StagedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedFile::StagedFile(StagedFile&&) noexcept = default;
StagedFile& StagedFile::operator=(StagedFile&&) noexcept = default;
StagedFile::~StagedFile() = default;

StagedFile StagedFile::create() {
  std::array<wchar_t, MAX_PATH + 1> temp{};
  if (GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()) == 0) {
    throw UpdateError("업데이트를 받을 임시 폴더를 찾지 못했어요: " + system_text(GetLastError()));
  }
  auto impl = std::make_unique<Impl>();
  const auto path = std::filesystem::path(temp.data()) / (L"orvane-update-" + random_suffix() + L".msi");
  // The user's temporary folder is private to the user; CREATE_NEW refuses a planted file.
  impl->file = Handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (!impl->file.valid()) {
    throw UpdateError("업데이트를 받을 임시 파일을 만들지 못했어요: " + system_text(GetLastError()));
  }
  impl->path = path;
  return StagedFile(std::move(impl));
}

void StagedFile::append(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(impl_->file.get(), bytes.data(), chunk, &written, nullptr)) {
      throw UpdateError("업데이트 파일을 저장하지 못했어요: " + system_text(GetLastError()));
    }
    bytes = bytes.subspan(written);
    impl_->size += written;
  }
}

std::uint64_t StagedFile::size() const { return impl_->size; }

ContentReader StagedFile::reader() const {
  impl_->seal();
  return [file = impl_->file.get(), offset = std::uint64_t{0}](std::span<std::uint8_t> buffer) mutable {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1 << 20));
    if (!ReadFile(file, buffer.data(), want, &n, &at)) {
      const DWORD err = GetLastError();
      if (err == ERROR_HANDLE_EOF) return std::size_t{0};
      throw UpdateError("내려받은 업데이트 파일을 읽지 못했어요: " + system_text(err));
    }
    offset += n;
    return static_cast<std::size_t>(n);
  };
}

namespace {

class PassiveInstaller final : public ReleaseInstaller {
 public:
  explicit PassiveInstaller(std::string mode) : mode_(std::move(mode)) {}

  void install(const StagedFile& release, std::stop_token stop) override {
    // Once the installer runs it owns the files; a closing app does not start it.
    if (stop.stop_requested()) throw UpdateError("앱을 닫는 중이라 업데이트 설치를 멈췄어요.");
    std::array<wchar_t, MAX_PATH + 1> system{};
    if (GetSystemDirectoryW(system.data(), static_cast<UINT>(system.size())) == 0) {
      throw UpdateError("업데이트를 설치하지 못했어요: " + system_text(GetLastError()));
    }
    // The system's own installer by its full path, never one found on a search path.
    const std::wstring msiexec = (std::filesystem::path(system.data()) / L"msiexec.exe").wstring();
    std::wstring command = L"\"" + msiexec + L"\" /i \"" + release.impl().path.wstring() + L"\" " +
                           install_mode_switch(mode_) + L" /norestart ORVANE_RELAUNCH=1";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(msiexec.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
      throw UpdateError("업데이트 설치 프로그램을 시작하지 못했어요: " + system_text(GetLastError()));
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // The installer replaces our files, so this process ends now; the package
    // starts the new version when it has finished.
    ExitProcess(0);
  }

 private:
  std::string mode_;
};

}  // namespace

std::unique_ptr<ReleaseInstaller> make_release_installer(const UpdateConfig& config) {
  return std::make_unique<PassiveInstaller>(config.windows_install_mode);
}

}  // namespace orvane::shell
