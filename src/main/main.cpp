// The desktop app: one window on the embedded interface.
#include <exception>
#include <iostream>

#include "main/host_commands.hpp"
#include "main/identity.hpp"
#include "pc_capture/workflow_state.hpp"
#include "platform/capture.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/notifier.hpp"
#include "platform/process.hpp"
#include "platform/secret_store.hpp"
#include "shell/application.hpp"
#include "shell/embedded_assets.hpp"
#include "shell/startup_trace.hpp"
#include "shell/tray.hpp"
#include "shell/updater.hpp"

int main(int argc, char** argv) {
  using namespace orvane;
  shell::startup_mark("main");
  platform::prepare_capture_threads();
  try {
    // 1. The application with its update and process services.
    shell::Application app(argc, argv);
    app.register_update_service(shell::make_update_service(shell::update_config_from_build()));
    app.register_process_service();

    // 2. The one recorder state, idle, for the life of the process.
    pc_capture::WorkflowState workflow;

    // 3. The command dispatcher.
    platform::SystemEnvironment env;
    platform::SystemProcessLauncher launcher;
    const auto capture = platform::make_system_capture_facility();
    platform::SystemClock clock;
    const auto tray = shell::make_recording_tray();
    const auto secrets = platform::make_system_secret_store();
    const auto notifier = platform::make_system_notifier();
    HostServices services{env,   launcher, app.events(),      workflow, *capture,
                          clock, *tray,    app.main_window(), *secrets, *notifier};
    const CommandTable commands = build_command_table(services);
    app.register_commands(commands);

    // 4. The application context: window configuration and embedded files.
    app.set_context(shell::AppContext{shell::WindowConfig{}, shell::AssetStore(shell::embedded_files())});

    // 5. The main window on index.html; 6. the event loop.
    app.open_main_window();
    return app.run();
  } catch (const std::exception& e) {
    std::cerr << kProductName << ": running the application failed: " << e.what() << "\n";
  } catch (...) {
    std::cerr << kProductName << ": running the application failed\n";
  }
  return 1;
}
