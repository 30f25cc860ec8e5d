#pragma once
// The seam between the application (shell/application.cpp: services, bridge,
// policies, event delivery) and a toolkit backend (shell/<backend>/
// application.<backend>.cpp), which only maps its window, web view and event
// loop to it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pc_capture/recording_tray.hpp"
#include "shell/application.hpp"
#include "shell/bridge.hpp"
#include "shell/shell_operation_router.hpp"

namespace orvane::shell {

// What the application offers a backend once the window opens. Main thread.
class ShellCore {
 public:
  virtual ~ShellCore() = default;
  virtual const AppContext& context() const = 0;
  virtual Bridge& bridge() = 0;
  // The address the main view starts on, and returns to after leaving our origin.
  virtual std::string start_uri() const = 0;
  // Best effort: a link that cannot be opened is simply not opened.
  virtual void open_outside(std::string_view uri) noexcept = 0;
  // The page's process died: how long to wait before reloading it.
  virtual std::chrono::milliseconds page_crashed() = 0;
  // The web view could not start or its engine went away: the loop ends and
  // run() reports `what` as a start-up failure.
  virtual void fail(std::string what) = 0;
};

class ShellBackend : public WindowControl, public pc_capture::MainWindow {
 public:
  // Any thread; `task` runs later on the main thread (dropped once the loop is gone).
  virtual void post_to_main(std::function<void()> task) = 0;
  // Main thread: runs `script` in the main view if it shows our origin now.
  virtual void run_in_our_page(const std::string& script) = 0;
  // Creates the window and its web view on the start page; throws when that
  // fails. `core` outlives the backend's window.
  virtual void open_window(ShellCore& core) = 0;
  // Runs the event loop until the window closes or end_loop() is called.
  virtual void run_loop() = 0;
  // Closes the window, which ends the loop.
  virtual void end_loop() = 0;
};

// Defined by the backend linked into the app; throws when the windowing
// system cannot be reached.
std::unique_ptr<ShellBackend> make_shell_backend(int argc, char** argv);

}  // namespace orvane::shell
