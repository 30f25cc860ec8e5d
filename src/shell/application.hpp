#pragma once
// The application as main() builds it, step by step, in start-up order.
// Each shell backend (src/shell/<backend>/application.<backend>.cpp) implements it.
#include <memory>
#include <string>

#include "main/command.hpp"
#include "main/events.hpp"
#include "pc_capture/recording_tray.hpp"
#include "shell/embedded_assets.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/updater.hpp"

namespace orvane::shell {

struct WindowConfig {
  std::string label = "main";
  std::string title = "Orvane";
  int width = 1200;
  int height = 800;
  int min_width = 800;
  int min_height = 600;
  std::string start_path = "/index.html";
};

struct AppContext {
  WindowConfig window;
  AssetStore assets;
};

class Application {
 public:
  // Throws when the windowing system cannot be reached.
  Application(int argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void register_update_service(std::unique_ptr<UpdateService> service);
  void register_process_service();
  // Events sent before the window exists are dropped.
  EventSink& events();
  // The window labelled "main", for the recorder's tray.
  pc_capture::MainWindow& main_window();
  void register_commands(const CommandTable& table);
  void set_context(AppContext context);
  void open_main_window();
  // Runs the event loop until the window closes or the interface exits;
  // returns the exit status.
  int run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvane::shell
