#pragma once
// Test doubles for the platform interfaces.
#include <map>
#include <string>
#include <vector>

#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace orvane::testing {

class FakeEnvironment final : public platform::Environment {
 public:
  std::map<std::string, std::string, std::less<>> vars;
  std::optional<std::string> get(std::string_view name) const override {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  }
};

class RecordingLauncher final : public platform::ProcessLauncher {
 public:
  std::vector<platform::Launch> started;
  std::optional<std::string> fail_with;
  std::optional<std::string> start_detached(const platform::Launch& launch) override {
    if (fail_with) return fail_with;
    started.push_back(launch);
    return std::nullopt;
  }
  std::optional<std::filesystem::path> find_on_path(const std::string&) const override { return std::nullopt; }
};

}  // namespace orvane::testing
