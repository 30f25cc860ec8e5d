#include "main/host_commands.hpp"

#include "main/args.hpp"
#include "main/local_ai.hpp"
#include "main/open_external.hpp"
#include "pc_capture/open_settings.hpp"
#include "pc_capture/save_file.hpp"

namespace orvane {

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
  table.add({"detect_local_ai_subscriptions", RunsOn::MainThread,
             [&s](const Json&) { return detect_local_ai_subscriptions(s.launcher, s.env); }});
  table.add({"detect_local_api_keys", RunsOn::MainThread, [&s](const Json&) { return detect_local_api_keys(s.env); }});
  return table;
}

}  // namespace orvane
