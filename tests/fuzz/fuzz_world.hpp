#pragma once
// The real command table over fakes of the desktop, the environment and the
// program launcher: nothing a fuzzed call does reaches the real system.
#include <deque>
#include <functional>

#include "capture_fakes.hpp"
#include "fakes.hpp"
#include "main/dispatcher.hpp"
#include "main/host_commands.hpp"

namespace orvane::fuzzing {

// Worker tasks run at once; main-thread tasks run when pumped, as in the app.
class InlineExecutor final : public Executor {
 public:
  void post_to_main(std::function<void()> task) override { main_.push_back(std::move(task)); }
  void post_to_worker(std::function<void()> task) override { task(); }
  void pump() {
    while (!main_.empty()) {
      auto task = std::move(main_.front());
      main_.pop_front();
      task();
    }
  }

 private:
  std::deque<std::function<void()>> main_;
};

struct CommandWorld {
  testing::FakeEnvironment env;
  testing::RecordingLauncher launcher;
  testing::FakeHost host;
  HostServices services = host.services(env, launcher);
  CommandTable table = build_command_table(services);
  InlineExecutor executor;
  Dispatcher dispatcher{table, executor};

  CommandWorld() {
    // A home folder that does not exist: saving fails after its checks.
    env.vars["HOME"] = "/nonexistent/orvane-fuzz-home";
    env.vars["OPENAI_API_KEY"] = "sk-fuzz-12345678";
    host.capture.window_list = {testing::window(1, "Editor", "a", {0, 0, 400, 300}, 100, true)};
    host.capture.pictures[1] = testing::solid_picture(40, 30);
    host.capture.monitor_list = {{"screen", {0, 0, 40, 30}, true}};
    host.capture.monitor_pictures["screen"] = testing::solid_picture(40, 30);
  }
};

// Every call ends exactly once; anything else is a fault worth a crash.
inline void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace orvane::fuzzing
