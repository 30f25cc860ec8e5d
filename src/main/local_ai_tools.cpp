#include "main/local_ai_tools.hpp"

#include <filesystem>
#include <system_error>

#include "main/utf8_path.hpp"

namespace orvane {

const std::vector<LocalToolSource>& local_tool_sources() {
  static const std::vector<LocalToolSource> sources = {
      {"claude-code", "claude", true},
      {"codex", "codex", false},
      {"gemini", "gemini", false},
  };
  return sources;
}

std::optional<std::string> sign_in_home_folder(const platform::Environment& env) {
  for (const char* name : {"HOME", "USERPROFILE"}) {
    auto value = env.get(name);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

bool has_claude_sign_in(const std::string& home) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Joined with a plain "/" so the paths are the same on every system.
  if (fs::exists(path_from_utf8(home + "/.claude.json"), ec)) return true;
  return fs::is_directory(path_from_utf8(home + "/.claude"), ec);
}

std::vector<LocalAiTool> find_local_ai_tools(const platform::ProcessLauncher& launcher,
                                             const platform::Environment& env) {
  std::vector<LocalAiTool> tools;
  for (const auto& source : local_tool_sources()) {
    LocalAiTool record{std::string(source.tool), false, false};
    record.installed = launcher.find_on_path(std::string(source.command)).has_value();
    if (record.installed && source.has_sign_in) {
      const auto home = sign_in_home_folder(env);
      record.configured = home && has_claude_sign_in(*home);
    }
    tools.push_back(std::move(record));
  }
  return tools;
}

}  // namespace orvane
