#pragma once
// What the PC already has for running agents on the user's own AI accounts:
// installed AI command-line tools and provider keys in the environment.
// Both commands only look; nothing is changed or kept.
#include <string>
#include <vector>

#include "main/command.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace orvane {

struct LocalAiTool {
  std::string tool;  // "claude-code", "codex" or "gemini"
  bool installed = false;
  bool configured = false;  // signed in; only ever true for Claude Code
  bool operator==(const LocalAiTool&) const = default;
};

struct LocalApiKey {
  std::string provider;  // "anthropic", "openai" or "google"
  std::string masked;
  std::string value;  // the key itself: goes into the reply and nowhere else
  bool operator==(const LocalApiKey&) const = default;
};

Json to_json(const LocalAiTool& tool);
Json to_json(const LocalApiKey& key);

// Always three records, one per known tool, in a fixed order.
Outcome detect_local_ai_subscriptions(const platform::ProcessLauncher& launcher, const platform::Environment& env);
// Zero to three records, one per provider that has a key.
Outcome detect_local_api_keys(const platform::Environment& env);

}  // namespace orvane
