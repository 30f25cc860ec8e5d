#include "main/args.hpp"

#include <limits>

#include "main/utf8.hpp"

namespace orvane {
namespace {

bool all_text_valid(const Json& value) {
  if (value.is_string()) return is_valid_utf8(value.get_ref<const std::string&>());
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!is_valid_utf8(it.key()) || !all_text_valid(it.value())) return false;
    }
  }
  if (value.is_array()) {
    for (const auto& item : value) {
      if (!all_text_valid(item)) return false;
    }
  }
  return true;
}

}  // namespace

std::string argument_error_text(std::string_view command, std::string_view key, std::string_view problem) {
  return "invalid arguments for command " + std::string(command) + ": key " + std::string(key) + " " +
         std::string(problem);
}

std::optional<std::string> argument_problem(std::string_view command, const Json& args) {
  const std::string prefix = "invalid arguments for command " + std::string(command) + ": ";
  if (!args.is_object()) return prefix + "the arguments must be one JSON object, not " + args.type_name();
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (!is_valid_utf8(it.key())) return prefix + "a key name is not valid Unicode text";
    if (!all_text_valid(it.value()))
      return argument_error_text(command, it.key(), "holds text that is not valid Unicode");
  }
  return std::nullopt;
}

void Args::fail(std::string_view key, std::string_view problem) const {
  throw ArgumentError(argument_error_text(command_, key, problem));
}

std::string Args::string(std::string_view key) const {
  if (!args_.is_object()) fail(key, "is missing (arguments are not an object)");
  const auto it = args_.find(key);
  if (it == args_.end()) fail(key, "is missing");
  if (!it->is_string()) fail(key, "must be a string");
  return it->get<std::string>();
}

std::optional<std::uint32_t> Args::optional_u32(std::string_view key) const {
  if (!args_.is_object()) fail(key, "is missing (arguments are not an object)");
  const auto it = args_.find(key);
  if (it == args_.end() || it->is_null()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(v);
  }
  if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
    const auto v = it->get<std::int64_t>();
    if (v <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(v);
  }
  fail(key, "must be an unsigned 32-bit integer");
}

}  // namespace orvane
