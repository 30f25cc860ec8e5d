#pragma once
// Pure rules for notification texts and the per-tag replacement, shared by
// the platform backends.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/notifier.hpp"

namespace orvane::platform {

inline constexpr std::size_t kNoticeTitleChars = 120;
inline constexpr std::size_t kNoticeBodyChars = 400;

// At most max_chars code points of valid UTF-8, cut with "…".
std::string clip_text(std::string_view text, std::size_t max_chars);

// Plain text for a service that reads its body as markup: every character
// that markup gives meaning to becomes an entity, so "<b>" shows as typed.
std::string escape_body_markup(std::string_view text);

// The badge as a label: "" for 0, "99+" above 99.
std::string badge_label(std::uint32_t count);

// One notification per tag on a service that gives each shown notification
// an id: which id a new one replaces, and which tag a clicked id belongs to.
// A notice for a tag whose previous one is still on its way waits for that
// reply (only the newest waits), so a burst never shows twice.
class NoticeSlots {
 public:
  struct Send {
    Notice notice;
    std::uint32_t replaces = 0;
  };
  static constexpr std::size_t kMaxTags = 64;

  // What to send now, or nothing while the tag's previous one is on its way.
  std::optional<Send> show(Notice notice);
  // The service answered for the tag's notification (id 0: it failed); the waiting one, if any, goes next.
  std::optional<Send> answered(const std::string& tag, std::uint32_t id);
  std::optional<std::string> tag_of(std::uint32_t id) const;
  void closed(std::uint32_t id);

 private:
  struct Slot {
    std::uint32_t id = 0;
    bool in_flight = false;
    std::optional<Notice> waiting;
  };
  void touch(const std::string& tag);
  std::map<std::string, Slot> slots_;
  std::deque<std::string> order_;  // least recently used first
};

}  // namespace orvane::platform
