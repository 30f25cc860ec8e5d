// Notifications through the desktop's notification service on the session
// bus, and the count badge as the launcher-entry signal that docks and
// launchers listen for. Every call is asynchronous: the window never waits
// for the bus, and a session without the service simply shows nothing.
#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/identity.hpp"
#include "platform/notice_text.hpp"
#include "platform/notifier.hpp"

namespace orvane::platform {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kDefaultAction = "default";
constexpr int kCallTimeoutMs = 5000;
// The desktop entry the launcher knows the app by (its program name, as the window's class says).
constexpr const char* kLauncherUri = "application://orvane.desktop";
constexpr const char* kLauncherPath = "/ai/orvane/desktop/launcher";

struct State {
  GDBusConnection* bus = nullptr;
  bool bus_tried = false;
  guint action_watch = 0;
  guint closed_watch = 0;
  guint token_watch = 0;
  // The service sends the activation token just before the click it belongs to.
  std::optional<std::pair<guint32, std::string>> activation_token;
  // Whether the service reads bodies as markup: unknown until it has said.
  std::optional<bool> markup;
  bool asking_markup = false;
  std::vector<NoticeSlots::Send> before_markup;
  NoticeSlots slots;
  std::function<void(const NoticeClick&)> on_click;

  ~State() {
    if (bus == nullptr) return;
    if (action_watch != 0) g_dbus_connection_signal_unsubscribe(bus, action_watch);
    if (closed_watch != 0) g_dbus_connection_signal_unsubscribe(bus, closed_watch);
    if (token_watch != 0) g_dbus_connection_signal_unsubscribe(bus, token_watch);
    g_object_unref(bus);
  }
};

// Asynchronous replies may come after the notifier is gone: they hold the state weakly.
using Weak = std::weak_ptr<State>;

struct Reply {
  Weak state;
  std::string tag;
};

void send(const std::shared_ptr<State>& state, const NoticeSlots::Send& item);

void on_notify_reply(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Reply> reply(static_cast<Reply*>(data));
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  guint32 id = 0;
  if (answer != nullptr) {
    g_variant_get(answer, "(u)", &id);
    g_variant_unref(answer);
  }
  const auto state = reply->state.lock();
  if (!state) return;
  if (const auto next = state->slots.answered(reply->tag, id)) send(state, *next);
}

void send(const std::shared_ptr<State>& state, const NoticeSlots::Send& item) {
  const bool markup = state->markup.value_or(false);
  const std::string title = clip_text(item.notice.title, kNoticeTitleChars);
  const std::string plain = clip_text(item.notice.body, kNoticeBodyChars);
  const std::string body = markup ? escape_body_markup(plain) : plain;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", kDefaultAction);
  g_variant_builder_add(&actions, "s", "열기");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("orvane"));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("im.received"));
  const std::string app(kProductName);
  g_dbus_connection_call(state->bus, kService, kPath, kInterface, "Notify",
                         g_variant_new("(susssasa{sv}i)", app.c_str(), item.replaces, "", title.c_str(), body.c_str(),
                                       &actions, &hints, -1),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, on_notify_reply,
                         new Reply{state, item.notice.tag});
}

void on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Weak> weak(static_cast<Weak*>(data));
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  bool markup = false;
  if (answer != nullptr) {
    GVariantIter* caps = nullptr;
    const char* cap = nullptr;
    g_variant_get(answer, "(as)", &caps);
    while (g_variant_iter_loop(caps, "&s", &cap)) {
      if (std::string_view(cap) == "body-markup") markup = true;
    }
    g_variant_iter_free(caps);
    g_variant_unref(answer);
  }
  const auto state = weak->lock();
  if (!state) return;
  state->markup = markup;
  state->asking_markup = false;
  auto waiting = std::move(state->before_markup);
  state->before_markup.clear();
  for (const auto& item : waiting) send(state, item);
}

void on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant* parameters,
               gpointer data) {
  const auto state = static_cast<Weak*>(data)->lock();
  if (!state) return;
  guint32 id = 0;
  if (std::string_view(signal) == "ActivationToken" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const char* token = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &token);
    state->activation_token.emplace(id, token);
  } else if (std::string_view(signal) == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    std::string token;
    if (state->activation_token && state->activation_token->first == id) token = state->activation_token->second;
    state->activation_token.reset();
    const auto tag = state->slots.tag_of(id);
    if (tag && std::string_view(action) == kDefaultAction && state->on_click) state->on_click({*tag, token});
  } else if (std::string_view(signal) == "NotificationClosed" &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    state->slots.closed(id);
  }
}

void free_weak(gpointer data) { delete static_cast<Weak*>(data); }

class FreedesktopNotifier final : public Notifier {
 public:
  void show(const Notice& notice) override {
    if (!connect()) return;
    const auto item = state_->slots.show(notice);
    if (!item) return;
    if (state_->markup) return send(state_, *item);
    state_->before_markup.push_back(*item);
    if (state_->asking_markup) return;
    state_->asking_markup = true;
    g_dbus_connection_call(state_->bus, kService, kPath, kInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, on_capabilities, new Weak(state_));
  }

  void set_badge(std::uint32_t count) override {
    if (!connect()) return;
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&props, "{sv}", "count", g_variant_new_int64(count));
    g_variant_builder_add(&props, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
    // A signal to whoever listens; nobody listening is fine.
    g_dbus_connection_emit_signal(state_->bus, nullptr, kLauncherPath, "com.canonical.Unity.LauncherEntry", "Update",
                                  g_variant_new("(sa{sv})", kLauncherUri, &props), nullptr);
  }

  void on_click(std::function<void(const NoticeClick&)> handler) override { state_->on_click = std::move(handler); }

 private:
  bool connect() {
    if (state_->bus != nullptr) return true;
    if (state_->bus_tried) return false;
    state_->bus_tried = true;
    state_->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (state_->bus == nullptr) return false;
    const auto watch = [this](const char* signal) {
      return g_dbus_connection_signal_subscribe(state_->bus, kService, kInterface, signal, kPath, nullptr,
                                                G_DBUS_SIGNAL_FLAGS_NONE, on_signal, new Weak(state_), free_weak);
    };
    state_->action_watch = watch("ActionInvoked");
    state_->closed_watch = watch("NotificationClosed");
    state_->token_watch = watch("ActivationToken");
    return true;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

std::unique_ptr<Notifier> make_system_notifier() { return std::make_unique<FreedesktopNotifier>(); }

}  // namespace orvane::platform
