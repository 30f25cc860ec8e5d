#pragma once
// Desktop notifications and the app's count badge, behind one interface: the
// freedesktop notification service on Linux, the notification area and the
// taskbar on Windows. Everything is best effort: a desktop without the
// service shows nothing, which is not an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvane::platform {

struct Notice {
  // One notification per tag: showing another with the same tag replaces it.
  std::string tag;
  // Plain text, never markup.
  std::string title;
  std::string body;
};

// What a click on a notification says: its tag, and the token the desktop gave for
// bringing a window forward (empty when it gave none).
struct NoticeClick {
  std::string tag;
  std::string activation_token;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // All three on the main thread; the click handler is called there too,
  // with the notification the user clicked.
  virtual void show(const Notice& notice) = 0;
  virtual void set_badge(std::uint32_t count) = 0;
  virtual void on_click(std::function<void(const NoticeClick& click)> handler) = 0;
};

class NoNotifier final : public Notifier {
 public:
  void show(const Notice&) override {}
  void set_badge(std::uint32_t) override {}
  void on_click(std::function<void(const NoticeClick&)>) override {}
};

// The notifier of this desktop session.
std::unique_ptr<Notifier> make_system_notifier();

}  // namespace orvane::platform
