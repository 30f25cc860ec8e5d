#pragma once
// notification_show and notification_badge: desktop notifications and the
// count badge for the interface, and the "notification-clicked" event that a
// click on one sends back after bringing the window forward.
#include "main/command.hpp"
#include "main/events.hpp"
#include "pc_capture/recording_tray.hpp"
#include "platform/notifier.hpp"

namespace orvane {

inline constexpr const char* kNotificationClickedEvent = "notification-clicked";

void add_notification_commands(CommandTable& table, platform::Notifier& notifier, EventSink& events,
                               pc_capture::MainWindow& main_window, pc_capture::RecordingTray& tray);

// Tags are the interface's own short names (a room id, "app"): 1–200 visible ASCII characters.
bool is_valid_notice_tag(const std::string& tag);

}  // namespace orvane
