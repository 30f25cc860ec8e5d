#pragma once
// Reading a command's arguments by key. A missing key or a value of the wrong
// JSON type throws ArgumentError, which the dispatcher turns into the call's
// failure before the command body has done anything.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "main/command.hpp"

namespace orvane {

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The argument-decoding error's text: it names the command and the key.
std::string argument_error_text(std::string_view command, std::string_view key, std::string_view problem);

// What is wrong with a call's arguments as a whole, before any key is read:
// they must be one JSON object whose texts (keys and values, at any depth)
// are valid Unicode. Nothing when they are fine.
std::optional<std::string> argument_problem(std::string_view command, const Json& args);

class Args {
 public:
  Args(std::string_view command, const Json& args) : command_(command), args_(args) {}

  std::string string(std::string_view key) const;
  // Absent key and null both mean "not given".
  std::optional<std::uint32_t> optional_u32(std::string_view key) const;

 private:
  [[noreturn]] void fail(std::string_view key, std::string_view problem) const;
  std::string command_;
  const Json& args_;
};

}  // namespace orvane
