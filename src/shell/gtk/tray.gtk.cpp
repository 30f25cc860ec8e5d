// The recording tray on GTK: a status notifier item where the desktop has a
// host for it, else an XEmbed status icon. A desktop without any tray simply
// shows nothing. Either way the icon is the application's own picture.
#include "shell/tray.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/callback_guard.hpp"
#include "platform/notice_text.hpp"
#include "shell/gtk/status_notifier.gtk.hpp"

namespace orvane::shell {
namespace {

using pc_capture::TrayChoice;
using platform::c_callback;

constexpr const char* kTrayId = "orvane-workflow";
constexpr const char* kTooltip = "Orvane — PC 작업 기록 중";

struct MenuChoice {
  const char* id;
  const char* text;
  TrayChoice choice;
};
// Both kinds of tray build their menu from this table, so its order is the order shown.
constexpr MenuChoice kMenu[] = {{"workflow-stop", "다 했어요", TrayChoice::Stop},
                                {"workflow-open", "Orvane 열기", TrayChoice::Open}};

// The window icon the application set from its own picture.
GdkPixbuf* window_icon() {
  GList* icons = gtk_window_get_default_icon_list();
  // The list is ours but its pictures are not, so the first one gets its own reference before the
  // list is freed. The caller releases it; null means that no default icon is set.
  GdkPixbuf* icon = icons != nullptr ? GDK_PIXBUF(g_object_ref(icons->data)) : nullptr;
  g_list_free(icons);
  return icon;
}

// The count as a red disc in the lower right of an icon-sized picture, for the item's overlay.
std::vector<StatusPixmap> count_pixmaps(std::uint32_t count, const std::vector<int>& sizes) {
  std::vector<StatusPixmap> out;
  const std::string label = platform::badge_label(count);
  // No label gives no pictures, and passing that empty list to set_overlay clears the badge.
  if (label.empty()) return out;
  for (const int size : sizes) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double d = size * 0.62;
    // The disc touches the right and lower edges: at size 100, d is 62 and the centre lies at 69,
    // 69.
    const double cx = size - d / 2, cy = size - d / 2;
    cairo_arc(cr, cx, cy, d / 2, 0, 2 * G_PI);
    cairo_set_source_rgb(cr, 220 / 255.0, 38 / 255.0, 38 / 255.0);
    cairo_fill(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Longer labels get smaller type to fit the disc: with d at 62, two characters are drawn at
    // 34.1 and one at 43.4.
    cairo_set_font_size(cr, d * (label.size() > 2 ? 0.42 : label.size() > 1 ? 0.55 : 0.7));
    cairo_text_extents_t ext{};
    cairo_text_extents(cr, label.c_str(), &ext);
    // Centres the inked box, not the text origin. With cx 69, width 20 and bearing 2 the origin is
    // 57, so the ink runs from 59 to 79.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, label.c_str());
    cairo_destroy(cr);
    // Cairo needs the flush before its pixels are read directly.
    cairo_surface_flush(surface);
    StatusPixmap p{size, size, {}};
    p.argb.reserve(static_cast<std::size_t>(size) * size * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < size; ++x) {
        // Cairo keeps premultiplied native words; the item protocol wants straight ARGB bytes.
        const std::uint32_t px = row[x];
        const std::uint32_t a = px >> 24;
        // Undoes the premultiplication. At alpha 128 a stored red of 110 becomes 110 * 255 / 128 =
        // 219. The cap catches rounding above 255, and alpha 0 gives 0 instead of a division by
        // zero.
        const auto straight = [a](std::uint32_t c) {
          return static_cast<std::uint8_t>(a ? std::min(255u, c * 255 / a) : 0);
        };
        p.argb.insert(p.argb.end(), {static_cast<std::uint8_t>(a), straight((px >> 16) & 255),
                                     straight((px >> 8) & 255), straight(px & 255)});
      }
    }
    cairo_surface_destroy(surface);
    out.push_back(std::move(p));
  }
  return out;
}

// Holds either a notifier item or a status icon with its menu, not both. Their callbacks carry a
// raw `this`, so the destructor takes them down through hide.
class GtkRecordingTray final : public pc_capture::RecordingTray {
 public:
  ~GtkRecordingTray() override { hide(); }

  bool show(std::function<void(TrayChoice)> on_choice) override {
    // Showing again replaces the earlier tray and its handler.
    hide();
    on_choice_ = std::move(on_choice);
    GdkPixbuf* icon = window_icon();
    std::vector<StatusMenuEntry> entries;
    for (const auto& m : kMenu) entries.push_back({m.text, [this, c = m.choice] { choose(c); }});
    item_ = StatusNotifierItem::create(kTrayId, kTooltip, status_pixmaps(icon, kSizes), std::move(entries));
    // count_ outlives hide, so a new item starts with the last known count.
    if (item_ && count_ > 0) item_->set_overlay(count_pixmaps(count_, kSizes));
    if (!item_) show_status_icon(icon);
    if (icon != nullptr) g_object_unref(icon);
    // False when there is neither a tray host nor an application icon. True for a status icon only
    // means that it was created, since the desktop may have no place for it.
    return item_ != nullptr || status_icon_ != nullptr;
  }

  void show_count(std::uint32_t count) override {
    // An unchanged count is neither redrawn nor signalled to the host.
    if (count == count_) return;
    count_ = count;
    if (item_) item_->set_overlay(count_pixmaps(count, kSizes));
  }

  void hide() override {
    item_.reset();
    if (status_icon_ != nullptr) {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      gtk_status_icon_set_visible(status_icon_, FALSE);
      G_GNUC_END_IGNORE_DEPRECATIONS
      g_object_unref(status_icon_);
      status_icon_ = nullptr;
    }
    if (menu_ != nullptr) {
      // Destroying ends GTK's hold on the menu; the unref then gives up the reference sunk in
      // show_status_icon.
      gtk_widget_destroy(menu_);
      g_object_unref(menu_);
      menu_ = nullptr;
    }
  }

 private:
  // Clicks from either kind of tray end here. Members must not be used after the handler, which
  // may have changed them.
  void choose(TrayChoice choice) {
    // The handler may hide this tray; keep it alive for the call.
    const auto handler = on_choice_;
    if (handler) handler(choice);
  }

  void show_status_icon(GdkPixbuf* icon) {
    if (icon == nullptr) return;
    menu_ = gtk_menu_new();
    // A new menu is floating; sinking it makes the reference ours until hide.
    g_object_ref_sink(menu_);
    for (const auto& m : kMenu) {
      GtkWidget* item = gtk_menu_item_new_with_label(m.text);
      gtk_widget_set_name(item, m.id);
      // Stored plus one, so that a choice of 0 isn't a null pointer, which GObject takes as
      // removing the key. on_item subtracts it again.
      g_object_set_data(G_OBJECT(item), "orvane-choice", GINT_TO_POINTER(static_cast<int>(m.choice) + 1));
      g_signal_connect(item, "activate", G_CALLBACK(c_callback<&GtkRecordingTray::on_item>), this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
    gtk_widget_show_all(menu_);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    status_icon_ = gtk_status_icon_new_from_pixbuf(icon);
    gtk_status_icon_set_name(status_icon_, kTrayId);
    gtk_status_icon_set_title(status_icon_, kTooltip);
    gtk_status_icon_set_tooltip_text(status_icon_, kTooltip);
    g_signal_connect(status_icon_, "activate", G_CALLBACK(c_callback<&GtkRecordingTray::on_status_activate>), this);
    g_signal_connect(status_icon_, "popup-menu", G_CALLBACK(c_callback<&GtkRecordingTray::on_status_popup>), this);
    gtk_status_icon_set_visible(status_icon_, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  static void on_item(GtkMenuItem* item, gpointer self_ptr) {
    const int value = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "orvane-choice")) - 1;
    static_cast<GtkRecordingTray*>(self_ptr)->choose(static_cast<TrayChoice>(value));
  }
  static void on_status_activate(GtkStatusIcon*, gpointer self_ptr) {
    // menu_ is set before the status icon exists and is dropped after it, so it is valid whenever
    // this runs.
    gtk_menu_popup_at_pointer(GTK_MENU(static_cast<GtkRecordingTray*>(self_ptr)->menu_), nullptr);
  }
  static void on_status_popup(GtkStatusIcon*, guint, guint, gpointer self_ptr) {
    on_status_activate(nullptr, self_ptr);
  }

  std::unique_ptr<StatusNotifierItem> item_;
  GtkStatusIcon* status_icon_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::function<void(TrayChoice)> on_choice_;
  std::uint32_t count_ = 0;
  inline static const std::vector<int> kSizes = {22, 32, 48, 64};
};

}  // namespace

std::unique_ptr<pc_capture::RecordingTray> make_recording_tray() { return std::make_unique<GtkRecordingTray>(); }

}  // namespace orvane::shell
