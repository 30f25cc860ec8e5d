#include "main/args.hpp"

#include <limits>

namespace orvane {

void Args::fail(std::string_view key, std::string_view problem) const {
  throw ArgumentError("invalid arguments for command " + command_ + ": key " + std::string(key) + " " +
                      std::string(problem));
}

std::string Args::string(std::string_view key) const {
  if (!args_.is_object()) fail(key, "is missing (arguments are not an object)");
  const auto it = args_.find(key);
  if (it == args_.end()) fail(key, "is missing");
  if (!it->is_string()) fail(key, "must be a string");
  return it->get<std::string>();
}

std::optional<std::uint32_t> Args::optional_u32(std::string_view key) const {
  if (!args_.is_object()) return std::nullopt;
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
