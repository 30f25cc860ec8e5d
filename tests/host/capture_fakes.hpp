#pragma once
// Test doubles for the desktop, the pointer, time and the shell's tray.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "main/events.hpp"
#include "main/host_commands.hpp"
#include "pc_capture/recording_tray.hpp"
#include "pc_capture/workflow_state.hpp"
#include "platform/capture.hpp"
#include "platform/clock.hpp"

namespace orvane::testing {

inline platform::Picture solid_picture(std::uint32_t w, std::uint32_t h, std::uint8_t r = 200, std::uint8_t g = 200,
                                       std::uint8_t b = 200) {
  platform::Picture p{w, h, {}};
  p.rgba.reserve(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
  return p;
}

inline platform::WindowInfo window(std::uint64_t handle, std::string app, std::string title, platform::Frame frame,
                                   std::uint32_t pid = 100, bool focused = false) {
  platform::WindowInfo w;
  w.handle = handle;
  w.process_id = pid;
  w.app = std::move(app);
  w.title = std::move(title);
  w.frame = frame;
  w.minimized = false;
  w.focused = focused;
  return w;
}

// Time that moves only when someone sleeps.
class FakeClock final : public platform::Clock {
 public:
  Instant now() const override { return Instant{} + std::chrono::hours(1000) + elapsed(); }
  std::uint64_t wall_ms() const override {
    return 1'700'000'000'000ULL + static_cast<std::uint64_t>(elapsed().count());
  }
  void sleep(std::chrono::milliseconds d) override {
    elapsed_ms_ += d.count();
    std::this_thread::yield();
  }
  std::chrono::milliseconds elapsed() const { return std::chrono::milliseconds(elapsed_ms_.load()); }

 private:
  std::atomic<std::int64_t> elapsed_ms_{0};
};

// One sample per call; past the end the button stays up and, when asked to,
// the recording is ended so the loop returns.
class ScriptedPointer final : public platform::PointerSource {
 public:
  ScriptedPointer(std::vector<platform::PointerSample> samples, std::atomic<bool>* end_recording)
      : samples_(std::move(samples)), end_(end_recording) {}
  std::optional<platform::PointerSample> sample() override {
    if (next_ < samples_.size()) return samples_[next_++];
    if (end_ != nullptr) end_->store(false);
    return platform::PointerSample{};
  }

 private:
  std::vector<platform::PointerSample> samples_;
  std::size_t next_ = 0;
  std::atomic<bool>* end_;
};

// A script of pointer samples, 40 ms apart.
class PointerScript {
 public:
  PointerScript& up(std::size_t samples = 1) { return add(samples, false, 0, 0); }
  PointerScript& down(std::int32_t x, std::int32_t y, std::size_t samples = 1) { return add(samples, true, x, y); }
  PointerScript& click(std::int32_t x, std::int32_t y) { return down(x, y).up(); }
  // A sample from a source that judges each press itself.
  PointerScript& presses(std::vector<platform::PointerPress> list) {
    samples.push_back(platform::PointerSample{false, 0, 0, true, std::move(list)});
    return *this;
  }
  std::vector<platform::PointerSample> samples;

 private:
  PointerScript& add(std::size_t n, bool pressed, std::int32_t x, std::int32_t y) {
    for (std::size_t i = 0; i < n; ++i) samples.push_back(platform::PointerSample{pressed, x, y, false, {}});
    return *this;
  }
};

class FakeCapture final : public platform::CaptureFacility {
 public:
  std::mutex mutex;
  std::vector<platform::WindowInfo> window_list;
  std::map<std::uint64_t, platform::Picture> pictures;  // missing: the capture fails
  std::vector<platform::MonitorInfo> monitor_list;
  std::map<std::string, platform::Picture> monitor_pictures;
  std::optional<std::string> fail_enumeration;
  std::function<std::vector<platform::PointerSample>()> pointer_script;
  int window_pictures_taken = 0;
  std::vector<std::thread::id> threads;  // where each enumeration ran

  std::vector<platform::WindowInfo> windows() override {
    std::lock_guard lock(mutex);
    threads.push_back(std::this_thread::get_id());
    if (fail_enumeration) throw platform::CaptureError(*fail_enumeration);
    return window_list;
  }
  platform::Picture window_picture(std::uint64_t handle) override {
    std::lock_guard lock(mutex);
    ++window_pictures_taken;
    const auto it = pictures.find(handle);
    if (it == pictures.end()) throw platform::CaptureError("창 그림을 가져오지 못했어요.");
    return it->second;
  }
  std::vector<platform::MonitorInfo> monitors() override {
    std::lock_guard lock(mutex);
    threads.push_back(std::this_thread::get_id());
    return monitor_list;
  }
  platform::Picture monitor_picture(const platform::MonitorInfo& m) override {
    std::lock_guard lock(mutex);
    return monitor_pictures.at(m.name);
  }
  std::unique_ptr<platform::PointerSource> open_pointer() override {
    return std::make_unique<ScriptedPointer>(std::vector<platform::PointerSample>{}, nullptr);
  }
};

class RecordingEvents final : public EventSink {
 public:
  void emit(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    sent.emplace_back(std::string(event), payload);
  }
  std::vector<std::pair<std::string, Json>> snapshot() {
    std::lock_guard lock(mutex_);
    return sent;
  }
  std::vector<std::pair<std::string, Json>> sent;

 private:
  std::mutex mutex_;
};

class FakeTray final : public pc_capture::RecordingTray {
 public:
  bool show(std::function<void(pc_capture::TrayChoice)> on_choice) override {
    handler = std::move(on_choice);
    shown = true;
    return true;
  }
  void hide() override { shown = false; }
  void show_count(std::uint32_t value) override { count = value; }
  bool shown = false;
  std::uint32_t count = 0;
  std::function<void(pc_capture::TrayChoice)> handler;
};

// Notifications kept in memory; `click` plays the user clicking one.
class RecordingNotifier final : public platform::Notifier {
 public:
  void show(const platform::Notice& notice) override { shown.push_back(notice); }
  void set_badge(std::uint32_t count) override { badges.push_back(count); }
  void on_click(std::function<void(const platform::NoticeClick&)> handler) override { clicked = std::move(handler); }
  void click(const std::string& tag, const std::string& activation_token = {}) const {
    if (clicked) clicked({tag, activation_token});
  }
  std::vector<platform::Notice> shown;
  std::vector<std::uint32_t> badges;
  std::function<void(const platform::NoticeClick&)> clicked;
};

class FakeMainWindow final : public pc_capture::MainWindow {
 public:
  void bring_back(const std::string& activation_token) override {
    ++brought_back;
    tokens.push_back(activation_token);
  }
  int brought_back = 0;
  std::vector<std::string> tokens;
};

// Secrets in memory, keyed by user and name; `fail_with` makes every call fail.
class MemorySecretStore final : public platform::SecretStore {
 public:
  std::map<std::pair<std::string, std::string>, std::string> entries;
  std::optional<std::string> fail_with;
  void put(const std::string& user, const std::string& name, const std::string& value) override {
    check();
    entries[{user, name}] = value;
  }
  std::optional<std::string> get(const std::string& user, const std::string& name) override {
    check();
    const auto it = entries.find({user, name});
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  bool remove(const std::string& user, const std::string& name) override {
    check();
    return entries.erase({user, name}) > 0;
  }
  std::size_t remove_all(const std::string& user) override {
    check();
    return std::erase_if(entries, [&](const auto& entry) { return entry.first.first == user; });
  }

 private:
  void check() const {
    if (fail_with) throw platform::SecretStoreError(*fail_with);
  }
};

// Everything a command table needs besides the environment and the launcher.
struct FakeHost {
  RecordingEvents events;
  pc_capture::WorkflowState workflow;
  FakeCapture capture;
  FakeClock clock;
  FakeTray tray;
  FakeMainWindow main_window;
  MemorySecretStore secrets;
  RecordingNotifier notifier;

  HostServices services(platform::Environment& env, platform::ProcessLauncher& launcher) {
    return HostServices{env, launcher, events, workflow, capture, clock, tray, main_window, secrets, notifier};
  }
};

}  // namespace orvane::testing
