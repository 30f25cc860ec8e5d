// The recording tray on GTK: a status notifier item where the desktop has a
// host for it (the library falls back to an XEmbed icon by itself), else an
// XEmbed status icon. A desktop without any tray simply shows nothing.
#include <gtk/gtk.h>
#if ORVANE_HAVE_APPINDICATOR
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
#include <libayatana-appindicator/app-indicator.h>
G_GNUC_END_IGNORE_DEPRECATIONS
#endif

#include <functional>
#include <string>

#include "platform/callback_guard.hpp"
#include "shell/tray.hpp"

namespace orvane::shell {
namespace {

using pc_capture::TrayChoice;
using platform::c_callback;

constexpr const char* kTrayId = "orvane-workflow";
constexpr const char* kTooltip = "Orvane — PC 작업 기록 중";
constexpr const char* kFallbackIcon = "media-record";

// The application's window icon as a theme name, when it has one.
std::string window_icon_name() {
  const gchar* name = gtk_window_get_default_icon_name();
  return name != nullptr && *name != '\0' ? name : kFallbackIcon;
}

class GtkRecordingTray final : public pc_capture::RecordingTray {
 public:
  ~GtkRecordingTray() override { hide(); }

  bool show(std::function<void(TrayChoice)> on_choice) override {
    hide();
    on_choice_ = std::move(on_choice);
    menu_ = gtk_menu_new();
    g_object_ref_sink(menu_);
    add_item("workflow-stop", "다 했어요", TrayChoice::Stop);
    add_item("workflow-open", "Orvane 열기", TrayChoice::Open);
    gtk_widget_show_all(menu_);
    const std::string icon = window_icon_name();
#if ORVANE_HAVE_APPINDICATOR
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    indicator_ = app_indicator_new(kTrayId, icon.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (indicator_ == nullptr) return false;
    app_indicator_set_title(indicator_, kTooltip);
    app_indicator_set_menu(indicator_, GTK_MENU(menu_));
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    G_GNUC_END_IGNORE_DEPRECATIONS
#else
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GList* icons = gtk_window_get_default_icon_list();
    status_icon_ = icons != nullptr ? gtk_status_icon_new_from_pixbuf(GDK_PIXBUF(icons->data))
                                    : gtk_status_icon_new_from_icon_name(icon.c_str());
    g_list_free(icons);
    if (status_icon_ == nullptr) return false;
    gtk_status_icon_set_name(status_icon_, kTrayId);
    gtk_status_icon_set_title(status_icon_, kTooltip);
    gtk_status_icon_set_tooltip_text(status_icon_, kTooltip);
    g_signal_connect(status_icon_, "activate", G_CALLBACK(c_callback<&GtkRecordingTray::on_status_activate>), this);
    g_signal_connect(status_icon_, "popup-menu", G_CALLBACK(c_callback<&GtkRecordingTray::on_status_popup>), this);
    gtk_status_icon_set_visible(status_icon_, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
#endif
    return true;
  }

  void hide() override {
#if ORVANE_HAVE_APPINDICATOR
    if (indicator_ != nullptr) {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
      G_GNUC_END_IGNORE_DEPRECATIONS
      g_object_unref(indicator_);
      indicator_ = nullptr;
    }
#else
    if (status_icon_ != nullptr) {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      gtk_status_icon_set_visible(status_icon_, FALSE);
      G_GNUC_END_IGNORE_DEPRECATIONS
      g_object_unref(status_icon_);
      status_icon_ = nullptr;
    }
#endif
    if (menu_ != nullptr) {
      gtk_widget_destroy(menu_);
      g_object_unref(menu_);
      menu_ = nullptr;
    }
  }

 private:
  void add_item(const char* id, const char* text, TrayChoice choice) {
    GtkWidget* item = gtk_menu_item_new_with_label(text);
    gtk_widget_set_name(item, id);
    g_object_set_data(G_OBJECT(item), "orvane-choice", GINT_TO_POINTER(static_cast<int>(choice) + 1));
    g_signal_connect(item, "activate", G_CALLBACK(c_callback<&GtkRecordingTray::on_item>), this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
  }

  static void on_item(GtkMenuItem* item, gpointer self_ptr) {
    auto* self = static_cast<GtkRecordingTray*>(self_ptr);
    const int value = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "orvane-choice")) - 1;
    // The handler may hide this tray; keep it alive for the call.
    const auto handler = self->on_choice_;
    if (handler) handler(static_cast<TrayChoice>(value));
  }

#if !ORVANE_HAVE_APPINDICATOR
  static void on_status_activate(GtkStatusIcon*, gpointer self_ptr) {
    auto* self = static_cast<GtkRecordingTray*>(self_ptr);
    gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), nullptr);
  }
  static void on_status_popup(GtkStatusIcon*, guint, guint, gpointer self_ptr) {
    on_status_activate(nullptr, self_ptr);
  }
  GtkStatusIcon* status_icon_ = nullptr;
#else
  AppIndicator* indicator_ = nullptr;
#endif
  GtkWidget* menu_ = nullptr;
  std::function<void(TrayChoice)> on_choice_;
};

}  // namespace

std::unique_ptr<pc_capture::RecordingTray> make_recording_tray() { return std::make_unique<GtkRecordingTray>(); }

}  // namespace orvane::shell
