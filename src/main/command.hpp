#pragma once
// A host command: a name, where it runs, and a body from named JSON
// arguments to a JSON value or a failure message.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Insertion-ordered, so records keep their documented field order on the wire.
using Json = nlohmann::ordered_json;

// How a call ends: a JSON value, or one human-readable message.
class Outcome {
 public:
  static Outcome success(Json value = nullptr) { return Outcome(true, std::move(value), {}); }
  static Outcome failure(std::string message) { return Outcome(false, nullptr, std::move(message)); }

  bool ok() const { return ok_; }
  const Json& value() const { return value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(bool ok, Json value, std::string error) : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
};

enum class RunsOn { MainThread, Worker };

struct Command {
  std::string name;
  RunsOn runs_on = RunsOn::MainThread;
  std::function<Outcome(const Json& args)> body;
};

class CommandTable {
 public:
  void add(Command command);
  // Exact, case-sensitive match; nullptr when no command has this name.
  const Command* find(std::string_view name) const;
  std::size_t size() const { return commands_.size(); }
  // Every name, sorted.
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace orvane
