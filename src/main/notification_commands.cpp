#include "main/notification_commands.hpp"

#include "main/args.hpp"

namespace orvane {

namespace {

constexpr std::size_t kMaxTagLength = 200;
// The texts are clipped for showing; this only refuses what is plainly not a notification.
constexpr std::size_t kMaxTextBytes = 16 * 1024;

}  // namespace

bool is_valid_notice_tag(const std::string& tag) {
  if (tag.empty() || tag.size() > kMaxTagLength) return false;
  for (const char c : tag) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

void add_notification_commands(CommandTable& table, platform::Notifier& notifier, EventSink& events,
                               pc_capture::MainWindow& main_window, pc_capture::RecordingTray& tray) {
  notifier.on_click([&events, &main_window](const platform::NoticeClick& click) {
    main_window.bring_back(click.activation_token);
    events.emit(kNotificationClickedEvent, Json{{"tag", click.tag}});
  });
  table.add({"notification_show", RunsOn::MainThread, [&notifier](const Json& a) {
               const Args args("notification_show", a);
               platform::Notice notice{args.string("tag"), args.string("title"), args.string("body")};
               if (!is_valid_notice_tag(notice.tag)) throw ArgumentError("notification_show: tag is not a valid tag");
               if (notice.title.size() > kMaxTextBytes || notice.body.size() > kMaxTextBytes) {
                 throw ArgumentError("notification_show: text is too long");
               }
               notifier.show(notice);
               return Outcome::success(nullptr);
             }});
  table.add({"notification_badge", RunsOn::MainThread, [&notifier, &tray](const Json& a) {
               const auto count = Args("notification_badge", a).optional_u32("count");
               if (!count) throw ArgumentError(argument_error_text("notification_badge", "count", "is missing"));
               notifier.set_badge(*count);
               tray.show_count(*count);
               return Outcome::success(nullptr);
             }});
}

}  // namespace orvane
