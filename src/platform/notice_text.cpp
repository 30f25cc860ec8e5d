/*
 * Shortens and escapes notification texts, words the badge, and keeps the bookkeeping that lets
 * one notification replace another. For each tag, show() either hands back a notice to send or
 * parks it; the caller must report each reply through answered(), which releases the parked one.
 * The ids learned there serve tag_of() for clicks until closed() forgets them.
 */
#include "platform/notice_text.hpp"

#include <algorithm>

#include "main/utf8.hpp"

namespace orvane::platform {

std::string clip_text(std::string_view text, std::size_t max_chars) {
  auto points = decode_utf8(text);
  // The bridge only passes valid text; anything else is not shown at all.
  if (!points) return {};
  if (points->size() <= max_chars) return std::string(text);
  // Leaves room for the ellipsis: "abcdefg" with a limit of 5 becomes "abcd…". A limit of 0 gives
  // an empty string.
  points->resize(max_chars > 0 ? max_chars - 1 : 0);
  if (max_chars > 0) points->push_back(U'…');
  return encode_utf8(*points);
}

std::string escape_body_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A single pass, so the "&" of an entity just written isn't escaped again. Bytes of multi-byte
  // UTF-8 characters never equal these ASCII characters.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string badge_label(std::uint32_t count) {
  if (count == 0) return {};
  return count > 99 ? "99+" : std::to_string(count);
}

void NoticeSlots::touch(const std::string& tag) {
  order_.erase(std::remove(order_.begin(), order_.end(), tag), order_.end());
  order_.push_back(tag);
  // Drops the least recently used idle tags. Slots still awaiting a reply are kept, so the limit
  // can be exceeded while all are in flight.
  while (order_.size() > kMaxTags) {
    const auto idle = std::find_if(order_.begin(), order_.end(), [this](const std::string& t) {
      const auto it = slots_.find(t);
      return it == slots_.end() || !it->second.in_flight;
    });
    if (idle == order_.end()) break;
    slots_.erase(*idle);
    order_.erase(idle);
  }
}

std::optional<NoticeSlots::Send> NoticeSlots::show(Notice notice) {
  const std::string tag = notice.tag;
  Slot& slot = slots_[tag];
  std::optional<Send> send;
  if (slot.in_flight) {
    slot.waiting = std::move(notice);
  } else {
    // Set before touch() runs, which therefore can't evict this very slot.
    slot.in_flight = true;
    send = Send{std::move(notice), slot.id};
  }
  touch(tag);
  return send;
}

std::optional<NoticeSlots::Send> NoticeSlots::answered(const std::string& tag, std::uint32_t id) {
  const auto it = slots_.find(tag);
  if (it == slots_.end()) return std::nullopt;
  Slot& slot = it->second;
  // A failed send keeps the earlier id, so the next notice still replaces what that id shows.
  // Example: A is sent, B and then C wait; the answer 7 sends C with replaces 7.
  if (id != 0) slot.id = id;
  slot.in_flight = false;
  if (!slot.waiting) return std::nullopt;
  Send send{std::move(*slot.waiting), slot.id};
  slot.waiting.reset();
  slot.in_flight = true;
  return send;
}

std::optional<std::string> NoticeSlots::tag_of(std::uint32_t id) const {
  // Slots without a known notification hold id 0, so 0 must not match them.
  if (id == 0) return std::nullopt;
  for (const auto& [tag, slot] : slots_) {
    if (slot.id == id) return tag;
  }
  return std::nullopt;
}

void NoticeSlots::closed(std::uint32_t id) {
  for (auto& [tag, slot] : slots_) {
    if (slot.id == id && id != 0) slot.id = 0;
  }
}

}  // namespace orvane::platform
