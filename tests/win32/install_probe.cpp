// The installer tests' helper, run under wine by scripts/test-windows.sh:
//   version FILE                      the file's version resource ("0.5.46.0")
//   products UPGRADE-CODE             the installed products of that upgrade code, one version a line
//   update ENDPOINT PUBKEY VERSION    the app's updater as a build with these settings runs it:
//                                     check, download and verify, then the Windows install step
//                                     (which starts the system installer and ends this process).
// Exit status: 0 done, 1 refused or failed (the reason on stderr), 2 no newer release.
#include <windows.h>
// After windows.h.
#include <msi.h>

#include <cstdio>
#include <exception>
#include <string>

#include "main/command.hpp"
#include "shell/updater.hpp"

namespace {

std::wstring widen(const char* s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
  return out;
}

int print_version(const char* file) {
  const std::wstring path = widen(file);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::string data(size, '\0');
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) {
    std::fprintf(stderr, "no version resource in %s\n", file);
    return 1;
  }
  std::printf("%u.%u.%u.%u\n", unsigned{HIWORD(info->dwFileVersionMS)}, unsigned{LOWORD(info->dwFileVersionMS)},
              unsigned{HIWORD(info->dwFileVersionLS)}, unsigned{LOWORD(info->dwFileVersionLS)});
  return 0;
}

int print_products(const char* upgrade_code) {
  const std::wstring code = widen(upgrade_code);
  wchar_t product[39] = {};
  for (DWORD i = 0; MsiEnumRelatedProductsW(code.c_str(), 0, i, product) == ERROR_SUCCESS; ++i) {
    wchar_t version[64] = {};
    DWORD length = 64;
    MsiGetProductInfoW(product, INSTALLPROPERTY_VERSIONSTRING, version, &length);
    std::printf("%ls\n", version);
  }
  return 0;
}

int update(const char* endpoint, const char* pubkey, const char* current) {
  using namespace orvane::shell;
  UpdateConfig config;
  config.endpoints = {endpoint};
  config.pubkey = pubkey;
  config.current_version = current;
  // As a development build: the test server is plain http on this machine.
  config.manifest_limits.loopback_http = true;
  config.release_limits.loopback_http = true;
  try {
    const auto service = make_update_service(config);
    const auto found = service->check();
    if (!found) {
      std::printf("no newer release\n");
      return 2;
    }
    std::printf("found %s\n", found->version.c_str());
    service->download(*found, [](const orvane::Json& event) {
      if (event.value("event", "") != "Progress") std::printf("%s\n", event.dump().c_str());
    });
    std::fflush(stdout);
    service->install();
    std::printf("the install step returned\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "refused: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "version" && argc == 3) return print_version(argv[2]);
  if (what == "products" && argc == 3) return print_products(argv[2]);
  if (what == "update" && argc == 5) return update(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: install-probe version FILE | products UPGRADE-CODE | update ENDPOINT PUBKEY VERSION\n");
  return 64;
}
