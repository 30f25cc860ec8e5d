#pragma once
// What the recorder needs from the shell: a tray icon while it records and a
// way to bring the main window back. orvane-call has neither.
#include <cstdint>
#include <functional>

namespace orvane::pc_capture {

enum class TrayChoice { Stop, Open };

class RecordingTray {
 public:
  virtual ~RecordingTray() = default;
  // Shows the icon with its menu; false when the desktop has no tray, which
  // is not an error. Called on the main thread, as is on_choice.
  virtual bool show(std::function<void(TrayChoice)> on_choice) = 0;
  virtual void hide() = 0;
  // The app's count badge over the icon while it is shown, and on every later
  // showing (0: none). Main thread; a tray that cannot draw it ignores it.
  virtual void show_count(std::uint32_t) {}
};

class MainWindow {
 public:
  virtual ~MainWindow() = default;
  // Un-minimise, show and focus the window labelled "main"; failures ignored.
  // The activation token, when the desktop gave one (a notification's click),
  // lets a desktop that prevents focus stealing give the window the focus.
  virtual void bring_back(const std::string& activation_token) = 0;
};

class NoTray final : public RecordingTray {
 public:
  bool show(std::function<void(TrayChoice)>) override { return false; }
  void hide() override {}
};

class NoMainWindow final : public MainWindow {
 public:
  void bring_back(const std::string&) override {}
};

}  // namespace orvane::pc_capture
