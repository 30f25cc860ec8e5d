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
