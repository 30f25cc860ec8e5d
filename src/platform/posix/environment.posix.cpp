/*
 * Reads an environment variable: an unset one gives nullopt, a set but empty one an empty string.
 */
#include <cstdlib>
#include <string>

#include "platform/environment.hpp"

namespace orvane::platform {

std::optional<std::string> SystemEnvironment::get(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace orvane::platform
