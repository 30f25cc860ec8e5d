#pragma once
// Matches a call to a command and runs it where the command says.
#include <functional>
#include <string_view>

#include "main/command.hpp"
#include "main/executor.hpp"

namespace orvane {

class Dispatcher {
 public:
  using Completion = std::function<void(Outcome)>;

  Dispatcher(const CommandTable& table, Executor& executor) : table_(table), executor_(executor) {}

  // Called on the main thread. Returns false, without calling `done`, when
  // no command has this name: the caller rejects it as unknown. Otherwise
  // `done` is called exactly once, on the main thread. Arguments that are not
  // one JSON object of valid Unicode texts fail with the argument error
  // before any command body runs.
  bool dispatch(std::string_view name, const Json& args, Completion done);

  bool has(std::string_view name) const { return table_.find(name) != nullptr; }

 private:
  const CommandTable& table_;
  Executor& executor_;
};

// Runs a body and turns exceptions into failures: a command never ends the
// process, its failure travels back as text.
Outcome run_guarded(const Command& command, const Json& args);

// The message the shell gives for a name no command has.
std::string unknown_command_message(std::string_view name);

}  // namespace orvane
