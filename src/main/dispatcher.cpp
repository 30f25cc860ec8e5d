#include "main/dispatcher.hpp"

#include <exception>
#include <memory>

#include "main/args.hpp"

namespace orvane {

Outcome run_guarded(const Command& command, const Json& args) {
  try {
    return command.body(args);
  } catch (const std::exception& e) {
    return Outcome::failure(e.what());
  } catch (...) {
    return Outcome::failure("command " + command.name + " failed");
  }
}

std::string unknown_command_message(std::string_view name) {
  return "unknown command: " + std::string(name);
}

bool Dispatcher::dispatch(std::string_view name, const Json& args, Completion done) {
  const Command* command = table_.find(name);
  if (command == nullptr) return false;
  // Checked here, on the main thread, so no body of either kind sees them.
  if (auto problem = argument_problem(command->name, args)) {
    done(Outcome::failure(std::move(*problem)));
    return true;
  }
  if (command->runs_on == RunsOn::MainThread) {
    done(run_guarded(*command, args));
    return true;
  }
  // The table outlives every call; the arguments are copied for the worker.
  executor_.post_to_worker([this, command, args, done = std::move(done)]() mutable {
    auto outcome = std::make_shared<Outcome>(run_guarded(*command, args));
    executor_.post_to_main([outcome, done = std::move(done)] { done(*outcome); });
  });
  return true;
}

}  // namespace orvane
