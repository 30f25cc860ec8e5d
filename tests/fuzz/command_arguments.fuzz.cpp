// The dispatcher's argument checks through the real command table: the first
// byte picks the command, the rest is the arguments' JSON text as a page
// script would write it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_world.hpp"
#include "main/notification_commands.hpp"
#include "main/script_json.hpp"
#include "main/secret_commands.hpp"

namespace {

const std::vector<std::string_view> kNames = {
    "open_external",
    "pc_permissions",
    "pc_request_screen_permission",
    "pc_open_settings",
    "pc_list_windows",
    "pc_capture",
    "pc_save_file",
    "workflow_start",
    "workflow_status",
    "workflow_stop",
    "detect_local_ai_subscriptions",
    "detect_local_api_keys",
    "notification_show",
    "notification_badge",
    "secret_get",
    "secret_put",
    "secret_delete",
    "secret_clear_user",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  static fuzzing::CommandWorld world;
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] % kNames.size()];
  const auto args = parse_script_json(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!args) return 0;
  int answers = 0;
  bool refused_arguments = false;
  const bool handled = world.dispatcher.dispatch(name, *args, [&](Outcome outcome) {
    ++answers;
    refused_arguments = !outcome.ok() && outcome.error().starts_with("invalid arguments for command ");
  });
  world.executor.pump();
  fuzzing::require(handled && answers == 1);
  // Arguments that are not one object never reach a body.
  if (!args->is_object()) fuzzing::require(refused_arguments);
  // Nothing is ever started outside the fakes, and only open_external and
  // pc_open_settings start anything at all.
  if (name != "open_external" && name != "pc_open_settings") fuzzing::require(world.launcher.started.empty());
  world.launcher.started.clear();
  // Only a valid tag reaches the desktop's notifications, and only valid ids reach the key store.
  for (const auto& notice : world.host.notifier.shown) fuzzing::require(is_valid_notice_tag(notice.tag));
  world.host.notifier.shown.clear();
  for (const auto& [key, value] : world.host.secrets.entries) {
    fuzzing::require(is_valid_secret_key(key.first) && is_valid_secret_key(key.second));
  }
  return 0;
}
