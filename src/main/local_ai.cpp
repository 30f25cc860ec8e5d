#include "main/local_ai.hpp"

#include "main/local_ai_keys.hpp"
#include "main/local_ai_tools.hpp"

namespace orvane {

Json to_json(const LocalAiTool& tool) {
  return Json{{"tool", tool.tool}, {"installed", tool.installed}, {"configured", tool.configured}};
}

Json to_json(const LocalApiKey& key) {
  return Json{{"provider", key.provider}, {"masked", key.masked}, {"value", key.value}};
}

namespace {

template <typename Record>
Json to_json_array(const std::vector<Record>& records) {
  Json out = Json::array();
  for (const auto& r : records) out.push_back(to_json(r));
  return out;
}

}  // namespace

Outcome detect_local_ai_subscriptions(const platform::ProcessLauncher& launcher, const platform::Environment& env) {
  return Outcome::success(to_json_array(find_local_ai_tools(launcher, env)));
}

Outcome detect_local_api_keys(const platform::Environment& env) {
  return Outcome::success(to_json_array(find_api_keys(env)));
}

}  // namespace orvane
