// orvane-call: runs host commands through the app's dispatcher without a
// window, for tests and diagnostics. Prints one JSON line per command and one
// per host event.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "main/dispatcher.hpp"
#include "main/host_commands.hpp"
#include "main/script_json.hpp"
#include "main/worker_pool.hpp"
#include "pc_capture/recording_tray.hpp"
#include "platform/capture.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/secret_store.hpp"

namespace {

using orvane::Json;
using Clock = std::chrono::steady_clock;

// One line at a time on stdout: events may come from other threads.
class LinePrinter {
 public:
  void print(const Json& line) {
    std::lock_guard lock(mutex_);
    std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
  }

 private:
  std::mutex mutex_;
};

// The event loop of this tool: tasks posted to "main" run on the thread that
// pumps, like the window's loop does in the app.
class PumpExecutor final : public orvane::Executor {
 public:
  explicit PumpExecutor(unsigned workers) : pool_(workers) {}

  void post_to_main(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    ready_.notify_one();
  }
  void post_to_worker(std::function<void()> task) override { pool_.post(std::move(task)); }

  // Runs main-thread tasks until `done` holds or the deadline passes.
  template <class Pred>
  void pump(Pred done, std::optional<Clock::time_point> deadline = std::nullopt) {
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        auto has_task = [this] { return !queue_.empty(); };
        if (deadline) {
          if (!ready_.wait_until(lock, *deadline, has_task)) return;
        } else {
          ready_.wait(lock, has_task);
        }
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  orvane::WorkerPool pool_;
};

class PrintingEvents final : public orvane::EventSink {
 public:
  explicit PrintingEvents(LinePrinter& out) : out_(out) {}
  void emit(std::string_view event, const Json& payload) override {
    out_.print(Json{{"event", std::string(event)}, {"payload", payload}});
  }

 private:
  LinePrinter& out_;
};

struct Tool {
  orvane::platform::SystemEnvironment env;
  orvane::platform::SystemProcessLauncher launcher;
  LinePrinter out;
  PrintingEvents events{out};
  orvane::pc_capture::WorkflowState workflow;
  std::unique_ptr<orvane::platform::CaptureFacility> capture = orvane::platform::make_system_capture_facility();
  orvane::platform::SystemClock clock;
  // No window and no tray here.
  orvane::pc_capture::NoTray tray;
  orvane::pc_capture::NoMainWindow main_window;
  std::unique_ptr<orvane::platform::SecretStore> secrets = orvane::platform::make_system_secret_store();
  // Notifications need a window to bring back: none here.
  orvane::platform::NoNotifier notifier;
  orvane::HostServices services{env,   launcher, events,      workflow, *capture,
                                clock, tray,     main_window, *secrets, notifier};
  orvane::CommandTable table = orvane::build_command_table(services);
  PumpExecutor executor{4};
  orvane::Dispatcher dispatcher{table, executor};

  void run(const std::string& name, const Json& args) {
    std::optional<orvane::Outcome> result;
    const bool handled = dispatcher.dispatch(name, args, [&result](orvane::Outcome o) { result = std::move(o); });
    if (!handled) result = orvane::Outcome::failure(orvane::unknown_command_message(name));
    executor.pump([&result] { return result.has_value(); });
    if (result->ok()) {
      out.print(Json{{"ok", true}, {"value", result->value()}});
    } else {
      out.print(Json{{"ok", false}, {"error", result->error()}});
    }
  }

  void sleep(std::chrono::milliseconds ms) {
    executor.pump([] { return false; }, Clock::now() + ms);
  }
};

int usage() {
  std::cerr << "usage: orvane-call COMMAND [ARGS_JSON]\n"
               "       orvane-call --list          (the command table's names, one JSON list)\n"
               "       orvane-call --script FILE   (FILE may be -; lines {\"command\":…,\"args\":{…}} or "
               "{\"sleep_ms\":N})\n";
  return 2;
}

int run_script(Tool& tool, std::istream& in) {
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const Json step = Json::parse(line, nullptr, false);
    if (step.is_discarded() || !step.is_object()) {
      std::cerr << "orvane-call: line " << line_no << " is not a JSON object\n";
      return 2;
    }
    if (step.contains("sleep_ms")) {
      if (!step["sleep_ms"].is_number_unsigned()) {
        std::cerr << "orvane-call: line " << line_no << ": sleep_ms must be a non-negative integer\n";
        return 2;
      }
      tool.sleep(std::chrono::milliseconds(step["sleep_ms"].get<std::uint64_t>()));
      continue;
    }
    if (!step.contains("command") || !step["command"].is_string()) {
      std::cerr << "orvane-call: line " << line_no << ": missing \"command\"\n";
      return 2;
    }
    tool.run(step["command"].get<std::string>(), step.value("args", Json::object()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  orvane::platform::prepare_capture_threads();
  if (argc < 2) return usage();
  const std::string first = argv[1];
  if (first == "--list") {
    if (argc != 2) return usage();
    Tool tool;
    tool.out.print(Json(tool.table.names()));
    return 0;
  }
  if (first == "--script") {
    if (argc != 3) return usage();
    Tool tool;
    const std::string file = argv[2];
    if (file == "-") return run_script(tool, std::cin);
    std::ifstream in(file);
    if (!in) {
      std::cerr << "orvane-call: cannot read " << file << "\n";
      return 2;
    }
    return run_script(tool, in);
  }
  if (argc > 3 || first.starts_with("-")) return usage();
  Json args = Json::object();
  if (argc == 3) {
    // Read as the page writes it, lone surrogates included.
    auto parsed = orvane::parse_script_json(argv[2]);
    if (!parsed) {
      std::cerr << "orvane-call: ARGS_JSON is not valid JSON\n";
      return 2;
    }
    args = std::move(*parsed);
  }
  Tool tool;
  tool.run(first, args);
  return 0;
}
