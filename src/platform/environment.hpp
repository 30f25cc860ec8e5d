#pragma once
// Environment variables, behind an interface so tests can give their own.
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value, or nothing when it is not set.
  virtual std::optional<std::string> get(std::string_view name) const = 0;
};

// The process's own environment.
class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) const override;
};

}  // namespace orvane::platform
