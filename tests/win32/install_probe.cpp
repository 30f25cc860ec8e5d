// The installer tests' helper, run under wine by scripts/test-windows.sh:
//   version FILE                      the file's version resource ("0.5.46.0")
//   products UPGRADE-CODE             the installed products of that upgrade code, one version a line
//   update ENDPOINT PUBKEY VERSION    the page's update flow as a build with these settings runs it:
//                                     "updater.check", "updater.download" and "updater.install"
//                                     sent through the bridge with the launch secret, answered by
//                                     the shell operations and the updater; the install step starts
//                                     the system installer and ends this process.
// Exit status: 0 done, 1 refused or failed (the reason on stderr), 2 no newer release.
#include <windows.h>
// After windows.h.
#include <msi.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>

#include "main/command.hpp"
#include "main/dispatcher.hpp"
#include "main/worker_pool.hpp"
#include "platform/process.hpp"
#include "shell/bridge.hpp"
#include "shell/process_service.hpp"
#include "shell/shell_operation_router.hpp"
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

// The event loop's part: tasks for the main thread, run here one at a time.
class Loop final : public orvane::Executor, public orvane::EventSink {
 public:
  void post_to_main(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_one();
  }
  void post_to_worker(std::function<void()> task) override { workers_.post(std::move(task)); }
  // The page's "update-download-progress" listener.
  void emit(std::string_view event, const orvane::Json& payload) override {
    post_to_main([event = std::string(event), payload] {
      if (payload.value("event", "") != "Progress") std::printf("%s %s\n", event.c_str(), payload.dump().c_str());
    });
  }
  // Runs main-thread tasks until `done` holds.
  void run_until(const std::function<bool()>& done) {
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  orvane::WorkerPool workers_{2};
};

// No window here: the update flow does not ask for one.
class NoWindow final : public orvane::shell::WindowControl {
 public:
  std::string title() override { return {}; }
  orvane::shell::WindowSize inner_size() override { return {}; }
  orvane::shell::WindowSize outer_size() override { return {}; }
  orvane::shell::WindowPosition position() override { return {}; }
  bool is_minimized() override { return false; }
  bool is_maximized() override { return false; }
  bool is_visible() override { return false; }
  bool is_focused() override { return false; }
  bool prefers_dark() override { return false; }
  void minimize() override {}
  void unminimize() override {}
  void show() override {}
  void set_focus() override {}
};

int update(const char* endpoint, const char* pubkey, const char* current) {
  using namespace orvane;
  using namespace orvane::shell;
  UpdateConfig config;
  config.endpoints = {endpoint};
  config.pubkey = pubkey;
  config.current_version = current;
  // As a development build: the test server is plain http on this machine.
  config.manifest_limits.loopback_http = true;
  config.release_limits.loopback_http = true;
  try {
    Loop loop;
    NoWindow window;
    platform::SystemProcessLauncher launcher;
    const auto updater = make_update_service(config);
    ProcessService process(launcher, [](int) {});
    const CommandTable commands;
    Dispatcher dispatcher(commands, loop);
    ShellOperationRouter operations(window, loop, loop, *updater, process);
    Bridge bridge(make_bridge_secret(), dispatcher, operations);
    // One operation from our page, answered as the page would see it.
    const auto call = [&](const char* name) {
      std::optional<Outcome> answer;
      bridge.handle(Json{{"secret", bridge.secret()}, {"kind", "shell"}, {"name", name}, {"args", Json::object()}},
                    true, [&](const Outcome& outcome) { answer = outcome; });
      loop.run_until([&] { return answer.has_value(); });
      if (!answer->ok()) throw std::runtime_error(std::string(name) + ": " + answer->error());
      return answer->value();
    };
    const Json found = call("updater.check");
    if (found.is_null()) {
      std::printf("no newer release\n");
      return 2;
    }
    std::printf("found %s (now %s)\n", found.value("version", "").c_str(), found.value("currentVersion", "").c_str());
    call("updater.download");
    std::fflush(stdout);
    call("updater.install");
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
