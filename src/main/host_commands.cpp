#include "main/host_commands.hpp"

#include "main/args.hpp"
#include "main/local_ai.hpp"
#include "main/notification_commands.hpp"
#include "main/open_external.hpp"
#include "main/secret_commands.hpp"
#include "pc_capture/capture_commands.hpp"
#include "pc_capture/open_settings.hpp"
#include "pc_capture/recorder.hpp"
#include "pc_capture/save_file.hpp"
#include "platform/process_id.hpp"

namespace orvane {

namespace {

void add_capture_commands(CommandTable& table, HostServices& s) {
  const std::uint32_t own_pid = platform::current_process_id();
  table.add({"pc_permissions", RunsOn::MainThread, [](const Json&) { return pc_capture::permissions(); }});
  table.add({"pc_request_screen_permission", RunsOn::MainThread,
             [](const Json&) { return pc_capture::request_screen_permission(); }});
  table.add({"pc_list_windows", RunsOn::Worker,
             [&s, own_pid](const Json&) { return pc_capture::list_windows(s.capture, own_pid); }});
  table.add({"pc_capture", RunsOn::Worker, [&s](const Json& a) {
               const auto window_id = Args("pc_capture", a).optional_u32("windowId");
               return pc_capture::capture(s.capture, window_id);
             }});
  // Lives as long as the table; its end stops and waits for the recorder thread.
  auto recorder = std::make_shared<pc_capture::Recorder>(
      pc_capture::RecorderServices{s.workflow, s.capture, s.clock, s.events, own_pid}, s.tray, s.main_window);
  table.add({"workflow_start", RunsOn::MainThread, [recorder](const Json&) { return recorder->start(); }});
  table.add({"workflow_status", RunsOn::MainThread, [recorder](const Json&) { return recorder->status(); }});
  table.add({"workflow_stop", RunsOn::MainThread, [recorder](const Json&) { return recorder->stop(); }});
}

}  // namespace

CommandTable build_command_table(HostServices& s) {
  CommandTable table;
  table.add({"open_external", RunsOn::MainThread, [&s](const Json& a) {
               const auto url = Args("open_external", a).string("url");
               return open_external(url, s.launcher, s.env);
             }});
  table.add({"pc_open_settings", RunsOn::MainThread, [&s](const Json& a) {
               const auto kind = Args("pc_open_settings", a).string("kind");
               return pc_capture::open_settings(kind, s.launcher);
             }});
  table.add({"pc_save_file", RunsOn::MainThread, [&s](const Json& a) {
               const Args args("pc_save_file", a);
               const auto path = args.string("path");
               const auto base64 = args.string("base64");
               return pc_capture::save_file(s.env, path, base64);
             }});
  add_capture_commands(table, s);
  table.add({"detect_local_ai_subscriptions", RunsOn::MainThread,
             [&s](const Json&) { return detect_local_ai_subscriptions(s.launcher, s.env); }});
  table.add({"detect_local_api_keys", RunsOn::MainThread, [&s](const Json&) { return detect_local_api_keys(s.env); }});
  add_secret_commands(table, s.secrets);
  add_notification_commands(table, s.notifier, s.events, s.main_window, s.tray);
  return table;
}

}  // namespace orvane
