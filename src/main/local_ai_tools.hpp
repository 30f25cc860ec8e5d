#pragma once
// AI command-line tools found on the search path, and whether the user has
// signed in to Claude Code.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/local_ai.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace orvane {

struct LocalToolSource {
  std::string_view tool;     // name in the result
  std::string_view command;  // looked up on the search path
  bool has_sign_in;          // whether a sign-in check applies
};

// The tools in the order of the result.
const std::vector<LocalToolSource>& local_tool_sources();

// HOME, else USERPROFILE; an empty value counts as unset.
std::optional<std::string> sign_in_home_folder(const platform::Environment& env);

// Something at "{home}/.claude.json", or a folder at "{home}/.claude".
bool has_claude_sign_in(const std::string& home);

// The sign-in is only looked at for an installed tool.
std::vector<LocalAiTool> find_local_ai_tools(const platform::ProcessLauncher& launcher,
                                             const platform::Environment& env);

}  // namespace orvane
