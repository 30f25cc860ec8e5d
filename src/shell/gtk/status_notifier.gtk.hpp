#pragma once
// A status notifier item on the session bus: the icon, title, tooltip and
// menu that a desktop's tray host shows for us, with the menu served over the
// menu protocol that such hosts speak.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::shell {

struct StatusMenuEntry {
  std::string label;
  std::function<void()> on_click;
};

// One icon picture as the item protocol carries it: ARGB32, big-endian.
struct StatusPixmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> argb;
};

// The picture at the given sizes (straight alpha kept).
std::vector<StatusPixmap> status_pixmaps(GdkPixbuf* picture, const std::vector<int>& sizes);

class StatusNotifierItem {
 public:
  // Nothing when the session has no tray host to show it.
  static std::unique_ptr<StatusNotifierItem> create(std::string id, std::string title, std::vector<StatusPixmap> icon,
                                                    std::vector<StatusMenuEntry> entries);
  ~StatusNotifierItem();
  // A small picture over the icon (empty: none); hosts are told to read it again.
  void set_overlay(std::vector<StatusPixmap> overlay);
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  struct Impl;

 private:
  explicit StatusNotifierItem(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvane::shell
