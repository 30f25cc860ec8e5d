// The GTK 3 + WebKitGTK backend of the shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "main/identity.hpp"
#include "platform/callback_guard.hpp"
#include "platform/capture.hpp"
#include "shell/bridge.hpp"
#include "shell/gtk/context_menu.gtk.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/permission_policy.hpp"
#include "shell/shell_backend.hpp"
#include "shell/startup_trace.hpp"
#include "shell/window_closing.hpp"

namespace orvane::shell {
namespace {

// WebKit gives no address (null) before the first load.
bool is_our_address(const char* uri) { return uri != nullptr && is_our_uri(uri); }

using platform::c_callback;
using platform::guarded;

// The page's promise for one bridge message, answered at most once.
class PageReply {
 public:
  // Both references are taken because the bridge may answer after the signal handler has returned,
  // when WebKit's own hold on the reply and the context may be gone.
  PageReply(WebKitScriptMessageReply* reply, JSCContext* js)
      : reply_(webkit_script_message_reply_ref(reply)), js_(JSC_CONTEXT(g_object_ref(js))) {}
  ~PageReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(js_);
  }
  // A copy would drop the same two references twice, so on_message() shares one object through a
  // shared_ptr instead.
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;

  // The first answer wins: a later one, such as the failure sent when handle_text() throws after
  // it has replied, returns at once. sent_ is a plain bool, so calls must not overlap on different
  // threads.
  void send(const Outcome& outcome) noexcept {
    if (sent_) return;
    guarded(
        [&] {
          const std::string text = reply_text(outcome);
          JSCValue* answer = jsc_value_new_string(js_, text.c_str());
          // Set once the text and the value exist: a throw in reply_text() leaves it false, so a
          // later send() can still answer the page.
          sent_ = true;
          webkit_script_message_reply_return_value(reply_, answer);
          g_object_unref(answer);
        },
        [] {});
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
  bool sent_ = false;
};

// "renderD128" counts as a render node, "card0" alone does not. If /dev/dri cannot be opened, ec
// is set and the range is empty, so the answer is false, as on a machine without a GPU.
bool has_render_node() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// One window with one web view, driven by the GTK main loop. Its static members are mostly signal
// handlers and timers that get the backend back as a raw pointer, so it must stay alive while the
// loop can still call them. window and view are set in build_window() and cleared together in
// on_destroy(), which is why delayed callbacks such as reload_later() test them for null.
struct GtkBackend final : ShellBackend {
  ShellCore* core = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool automation = false;
  // True once the first load has finished, so reloads and later navigations leave no startup
  // marks.
  bool traced_first_load = false;
  // Set by the first close request that waits for the page; a second request then takes the window
  // down without waiting.
  bool closing = false;

  GtkBackend();
  // run_loop() normally leaves window null. This covers a window that was opened without the loop
  // having run to its end.
  ~GtkBackend() override {
    if (window != nullptr) gtk_widget_destroy(window);
  }

  // g_idle_add is safe from any thread and always queues.
  void post_to_main(std::function<void()> task) override {
    // Default priority puts tasks ahead of GTK's redraws, which an ordinary idle source would have
    // to wait for. The heap copy of the task belongs to the source, whose destroy notify deletes
    // it whether or not it ran.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          // An exception must not unwind through GLib's C frames, so it ends here. The task is not
          // tried again.
          guarded([p] { (*static_cast<std::function<void()>*>(p))(); }, [] {});
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
  }

  void run_in_our_page(const std::string& script) override {
    // The address is checked at the time of the call. A script for a view that is gone, has loaded
    // nothing yet or shows another address is dropped, and the caller is not told.
    if (view == nullptr || !is_our_address(webkit_web_view_get_uri(view))) return;
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void open_window(ShellCore& shell) override {
    // Must come before build_window(), which reads the window settings, the assets and the bridge
    // through core.
    core = &shell;
    build_window();
  }

  void run_loop() override {
    gtk_main();
    // After end_loop() the window is still there and is destroyed here; on_destroy() clears the
    // pointer, so the destructor does not do it again. When the user closed the window, the
    // pointer is null already.
    if (window != nullptr) gtk_widget_destroy(window);
  }

  void end_loop() override { gtk_main_quit(); }

  // Un-minimise, show, focus; with no window there is nothing to bring back.
  void bring_back(const std::string& activation_token) override {
    if (window == nullptr) return;
    // Set before presenting: with it the desktop knows the user asked for the window.
    if (!activation_token.empty()) gtk_window_set_startup_id(GTK_WINDOW(window), activation_token.c_str());
    gtk_window_deiconify(GTK_WINDOW(window));
    gtk_widget_show(window);
    gtk_window_present(GTK_WINDOW(window));
  }

  GdkWindowState window_state() const {
    // A window that is not realized yet has no GdkWindow. The state is then empty, which reads as
    // neither minimized nor maximized.
    GdkWindow* gdk = window ? gtk_widget_get_window(window) : nullptr;
    return gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
  }

  // WindowControl
  std::string title() override { return gtk_window_get_title(GTK_WINDOW(window)); }
  WindowSize inner_size() override {
    GtkAllocation a{};
    // The view's area without title bar or frame, in GTK's logical pixels: at scale factor 2, a
    // view 1600 device pixels wide reports 800.
    gtk_widget_get_allocation(GTK_WIDGET(view), &a);
    return {a.width, a.height};
  }
  WindowSize outer_size() override {
    GdkRectangle r{};
    // Includes the window manager's frame where the window system reports it; before the window is
    // realized the result is 0 by 0.
    if (GdkWindow* gdk = gtk_widget_get_window(window)) gdk_window_get_frame_extents(gdk, &r);
    return {r.width, r.height};
  }
  WindowPosition position() override {
    WindowPosition p;
    gtk_window_get_position(GTK_WINDOW(window), &p.x, &p.y);
    return p;
  }
  bool is_minimized() override { return (window_state() & GDK_WINDOW_STATE_ICONIFIED) != 0; }
  bool is_maximized() override { return (window_state() & GDK_WINDOW_STATE_MAXIMIZED) != 0; }
  // GTK still counts an iconified window as visible, hence the second test.
  bool is_visible() override { return gtk_widget_is_visible(window) != 0 && !is_minimized(); }
  bool is_focused() override { return gtk_window_is_active(GTK_WINDOW(window)) != 0; }
  bool prefers_dark() override {
    gboolean prefer_dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme, nullptr);
    // Either sign is enough: "Adwaita-dark" is dark by its name even when the preference is off.
    // The name may be null, and it has to contain "dark" in lower case.
    const bool dark = prefer_dark || (theme && std::string_view(theme).find("dark") != std::string_view::npos);
    // g_object_get() hands out a copy of the string, which the caller frees.
    g_free(theme);
    return dark;
  }
  void minimize() override { gtk_window_iconify(GTK_WINDOW(window)); }
  void unminimize() override { gtk_window_deiconify(GTK_WINDOW(window)); }
  void show() override { gtk_widget_show(window); }
  void set_focus() override { gtk_window_present(GTK_WINDOW(window)); }

  // --- web view ---

  static void finish_not_found(WebKitURISchemeRequest* request) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }

  // Every request is finished: a failure to serve it finishes it as not found.
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
    guarded([&] { static_cast<GtkBackend*>(self_ptr)->serve(request); }, [&] { finish_not_found(request); });
  }

  // Throws only before the request is finished.
  void serve(WebKitURISchemeRequest* request) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    std::optional<AssetStore::Asset> asset;
    // An address that is_our_address() turns down leaves the asset empty and ends as not found.
    // For ours, load() falls back to "/index.html", so a path like "/settings" with no file of its
    // own still gets the interface with status 200.
    if (is_our_address(uri)) asset = core->context().assets.load(webkit_uri_scheme_request_get_path(request));
    if (!asset) return finish_not_found(request);
    const auto size = static_cast<gint64>(asset->bytes.size());
    // g_bytes_new() copies the data. WebKit may read the stream after this method has returned and
    // the asset is gone.
    GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_content_type(response, asset->mime.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    // Headers too, so the page sees the type on fetch() as it would over HTTP.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset->mime.c_str());
    soup_message_headers_append(headers, "Content-Length", std::to_string(asset->bytes.size()).c_str());
    // The response takes over the headers, so they are not among the releases below. Those drop
    // only local references: the request holds the response, which holds the stream, which holds
    // the bytes.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  // Handles one bridge message from the page. The bridge gets it as JSON text with a flag for
  // whether the view shows our address at this moment, and a callback that shares the PageReply,
  // so the answer may come later. If the hand-over throws, the page gets kCallFailed, unless an
  // answer has already gone out.
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    const auto answer = std::make_shared<PageReply>(reply, jsc_value_get_context(value));
    guarded(
        [&] {
          // The conversion gives null for a value with no JSON form, such as undefined; the bridge
          // then receives the text "null".
          const std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_json(value, 0), g_free);
          const bool ours = self->view != nullptr && is_our_address(webkit_web_view_get_uri(self->view));
          self->core->bridge().handle_text(text ? text.get() : "null", ours,
                                           [answer](const Outcome& outcome) { answer->send(outcome); });
        },
        [&] { answer->send(Outcome::failure(std::string(kCallFailed))); });
    // TRUE tells WebKit that the reply is taken care of, now or later.
    return TRUE;
  }

  // Drops a null address, so the signal handlers can pass on what WebKit gives them without a test
  // of their own.
  void open_outside(const char* uri) noexcept {
    if (uri != nullptr) core->open_outside(uri);
  }

  // Rules on navigations and new windows before they happen. Other decision types, such as those
  // about a response, return FALSE and get WebKit's default. For the rest, the decision is settled
  // with use or ignore before TRUE is returned; TRUE alone would leave the navigation waiting.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    NavigationCause cause = NavigationCause::Other;
    switch (webkit_navigation_action_get_navigation_type(action)) {
      case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        cause = NavigationCause::LinkClicked;
        break;
      case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        cause = NavigationCause::FormSubmitted;
        break;
      case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        cause = NavigationCause::BackForward;
        break;
      case WEBKIT_NAVIGATION_TYPE_RELOAD:
        cause = NavigationCause::Reload;
        break;
      default:
        break;
    }
    switch (decide_navigation(uri ? uri : "", cause, new_window)) {
      case NavigationDecision::Allow:
        webkit_policy_decision_use(decision);
        return TRUE;
      case NavigationDecision::OpenOutside:
        // The view stays where it is: after the hand-over, control reaches the ignore call below,
        // the same as for a refusal.
        self->open_outside(uri);
        break;
      case NavigationDecision::Refuse:
        break;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    if (startup_tracing() && !self->traced_first_load) trace_load(view, event, self);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const char* uri = webkit_web_view_get_uri(view);
    // At the commit the view's address is that of the document now taking over, after any
    // redirects, while on_decide_policy() judged the requested one. must_return_home() has to be
    // false for the start page itself, or this would load it over and over.
    if (must_return_home(uri ? uri : "")) self->load_start_page();
  }

  // The first load's milestones: the web process has started it, and the
  // page's own timings of its document and script once it has finished.
  static void trace_load(WebKitWebView* view, WebKitLoadEvent event, GtkBackend* self) {
    if (event == WEBKIT_LOAD_STARTED) startup_mark("web-process");
    if (event != WEBKIT_LOAD_FINISHED) return;
    // Set before the timings arrive, so a failed query is not repeated on the next load.
    self->traced_first_load = true;
    // timeOrigin is in milliseconds since the Unix epoch and the entry's figures count from it, so
    // each sum is a wall-clock time: 1000000 + 250 gives 1000250. Both come back in one string,
    // parted by a space.
    constexpr const char* kTimings =
        "(() => { const n = performance.getEntriesByType('navigation')[0];"
        " return [performance.timeOrigin + n.responseEnd, performance.timeOrigin + n.domContentLoadedEventEnd]"
        ".join(' '); })()";
    webkit_web_view_evaluate_javascript(view, kTimings, -1, nullptr, nullptr, nullptr,
                                        c_callback<&GtkBackend::on_page_timings>, nullptr);
  }

  static void on_page_timings(GObject* source, GAsyncResult* result, gpointer) {
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    // Null when the script failed, for example because the page had no navigation entry; the two
    // marks are then left out.
    if (value == nullptr) return;
    char* text = jsc_value_to_string(value);
    double document = 0, script = 0;
    // Both numbers must parse: "1000250 1000400" gives 2 and sets both marks, while a text with
    // one number gives 1 and sets neither.
    if (text != nullptr && std::sscanf(text, "%lf %lf", &document, &script) == 2) {
      startup_mark_at("document", document);
      startup_mark_at("script", script);
    }
    g_free(text);
    g_object_unref(value);
  }

  // Translates WebKit's request classes into the policy's kinds. A request for sound and picture
  // together becomes one kind of its own, so the policy rules on the pair and not on one half of
  // it.
  static PermissionRequest permission_kind(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
      auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
      const bool audio = webkit_user_media_permission_is_for_audio_device(media);
      const bool video = webkit_user_media_permission_is_for_video_device(media);
      if (audio && video) return PermissionRequest::MicrophoneAndCamera;
      if (audio) return PermissionRequest::Microphone;
      if (video) return PermissionRequest::Camera;
      return PermissionRequest::Other;
    }
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return PermissionRequest::DeviceList;
    return PermissionRequest::Other;
  }

  // The request is answered before the handler returns, and TRUE keeps WebKit's default handler
  // from answering it as well.
  static gboolean on_permission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    const char* uri = webkit_web_view_get_uri(view);
    if (allow_permission(uri ? uri : "", permission_kind(request))) {
      webkit_permission_request_allow(request);
    } else {
      webkit_permission_request_deny(request);
    }
    return TRUE;
  }

  // No second window, whatever the policy said before.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self_ptr) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The navigation type is not looked at here, so the cause is Other, and the last argument
    // marks the request as a new window. An address meant for outside is still opened there, while
    // the null returned below tells WebKit that no view was made.
    if (decide_navigation(uri ? uri : "", NavigationCause::Other, true) == NavigationDecision::OpenOutside) {
      static_cast<GtkBackend*>(self_ptr)->open_outside(uri);
    }
    return nullptr;
  }

  // Brings the page back after its process has ended. page_crashed() sets the wait: zero reloads
  // at once, a count of 2000 reloads after two seconds. The reload starts a new web process for
  // the same view.
  static gboolean on_web_process_gone(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    const auto delay = self->core->page_crashed();
    if (delay.count() == 0) {
      webkit_web_view_reload(view);
      return TRUE;
    }
    g_timeout_add(static_cast<guint>(delay.count()), c_callback<&GtkBackend::reload_later, G_SOURCE_REMOVE>, self);
    return TRUE;
  }

  static gboolean reload_later(gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    // The window may have been closed during the wait, in which case on_destroy() has cleared
    // view.
    if (self->view != nullptr) webkit_web_view_reload(self->view);
    return G_SOURCE_REMOVE;
  }

  // Closing: the page hears "window-closing" first (it keeps what is being
  // typed), then the window goes; a page that does not answer in time does
  // not hold the window.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    // FALSE lets GTK go on and destroy the window: there is no page of ours to tell, or this is a
    // second request while the first still waits.
    if (self->closing || self->view == nullptr || !is_our_address(webkit_web_view_get_uri(self->view))) return FALSE;
    self->closing = true;
    // Two ways lead from here to close_now(): the script's completion and the timer. Whichever
    // comes first destroys the window, and on_destroy() clears the pointer, so the other finds
    // null and does nothing. Until then the TRUE below keeps the window open.
    webkit_web_view_evaluate_javascript(self->view, window_closing_script().c_str(), -1, nullptr, nullptr, nullptr,
                                        c_callback<&GtkBackend::on_closing_heard>, self);
    g_timeout_add(kCloseGraceMs, c_callback<&GtkBackend::close_now, G_SOURCE_REMOVE>, self);
    return TRUE;
  }

  static void on_closing_heard(GObject* source, GAsyncResult* result, gpointer self_ptr) {
    // A script that failed gives null and has nothing to release; the window closes all the same.
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
      g_object_unref(value);
    }
    close_now(self_ptr);
  }

  // Serves both as the timer's callback and as a plain call from on_closing_heard(), which has no
  // use for the result.
  static gboolean close_now(gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    if (self->window != nullptr) gtk_widget_destroy(self->window);
    return G_SOURCE_REMOVE;
  }

  // The view is a child of the window and goes with it, so both pointers are cleared together.
  // Quitting the loop here is what lets run_loop() return when the user closes the window.
  static void on_destroy(GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<GtkBackend*>(self_ptr);
    self->window = nullptr;
    self->view = nullptr;
    gtk_main_quit();
  }

  static WebKitWebView* on_automation_view(WebKitAutomationSession*, gpointer self_ptr) {
    // The session drives the view that already exists, so a test sees the same page and handlers
    // as a user does.
    return static_cast<GtkBackend*>(self_ptr)->view;
  }

  // Names the app to the session and connects "create-web-view", through which the session asks
  // for the view it is to drive.
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self_ptr) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(kProductName).c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(c_callback<&GtkBackend::on_automation_view>), self_ptr);
  }

  void load_start_page() { webkit_web_view_load_uri(view, core->start_uri().c_str()); }

  // The interface's own picture doubles as the window icon.
  void set_window_icon() {
    // The first .png in table order is used, so the order of the embedded files decides which
    // picture becomes the icon.
    const auto png = core->context().assets.load_first_ending_with(".png");
    if (!png) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader == nullptr) return;
    const bool written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->bytes.data()), png->bytes.size(), nullptr);
    // A loader must be closed before it is released, even after a failed write, so the close call
    // stands first, where && cannot skip it.
    const bool loaded = gdk_pixbuf_loader_close(loader, nullptr) && written;
    // The pixbuf belongs to the loader. GTK takes its own reference to the default icon, so the
    // loader can be released afterwards.
    if (GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) gtk_window_set_default_icon(icon);
    g_object_unref(loader);
  }

  // Builds from the inside out: storage, web context, content manager and settings, then the view
  // that uses them, then the window around it. Handlers and the bridge script have to be in place
  // before load_start_page(), or the first page would miss them.
  void build_window() {
    set_window_icon();
    const std::filesystem::path data_dir = std::filesystem::path(g_get_user_data_dir()) / std::string(kIdentifier);
    const std::filesystem::path cache_dir = std::filesystem::path(g_get_user_cache_dir()) / std::string(kIdentifier);
    // Site data and cookies live in per-user directories named after the app's identifier, so they
    // outlast a run.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                                 (data_dir / "cookies.sqlite").c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // The page runs remote scripts: its process gets no more of the system than it needs.
    webkit_web_context_set_sandbox_enabled(web, TRUE);

    const std::string scheme(kScheme);
    webkit_web_context_register_uri_scheme(web, scheme.c_str(), c_callback<&GtkBackend::on_scheme_request>, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
    // A custom scheme is not a secure context by default, and page features such as getUserMedia
    // need one. The CORS registration lets pages of other origins address the scheme under the
    // usual CORS rules.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (automation) {
      webkit_web_context_set_automation_allowed(web, TRUE);
      g_signal_connect(web, "automation-started", G_CALLBACK(c_callback<&GtkBackend::on_automation_started>), this);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The handler's name must match the detail after "::" in the signal name below, or
    // on_message() would not be called.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "orvane", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::orvane",
                     G_CALLBACK(c_callback<&GtkBackend::on_message>), this);
    const std::string allow = std::string(kOrigin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    const std::string script = bridge_page_script(core->bridge().secret());
    // The script is built with the bridge's secret, so it goes only into the top frame and only
    // into pages that match the allow list. Document start puts it ahead of the page's own
    // scripts.
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // A driven test run reads the page's console from our output; users' runs keep it to themselves.
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, automation ? TRUE : FALSE);
    // Without a GPU, compositing in software costs about twice the memory.
    if (!has_render_node()) {
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    // The context, the content manager and the automation flag can be set only while the view is
    // being constructed. The view takes its own references to the three objects, so the local ones
    // are dropped below.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "user-content-manager", content,
                                        "settings", settings, "is-controlled-by-automation", automation ? TRUE : FALSE,
                                        nullptr));
    startup_mark("web-view");
    g_object_unref(settings);
    g_object_unref(content);
    g_object_unref(web);

    g_signal_connect(view, "decide-policy", G_CALLBACK(c_callback<&GtkBackend::on_decide_policy>), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(c_callback<&GtkBackend::on_load_changed>), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(c_callback<&GtkBackend::on_permission>), this);
    g_signal_connect(view, "create", G_CALLBACK(c_callback<&GtkBackend::on_create>), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(c_callback<&GtkBackend::on_web_process_gone>), this);
    gtk::install_context_menu_rules(view, [this](const std::string& uri) { open_outside(uri.c_str()); });

    const WindowConfig& cfg = core->context().window;
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, cfg.label.c_str());
    gtk_window_set_role(GTK_WINDOW(window), cfg.label.c_str());
    gtk_window_set_title(GTK_WINDOW(window), cfg.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), cfg.width, cfg.height);
    // GDK_HINT_MIN_SIZE says that only the two minimum fields count; the rest of the structure
    // stays zero and is not read.
    GdkGeometry hints{};
    hints.min_width = cfg.min_width;
    hints.min_height = cfg.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    // The new view has a floating reference, which the window takes over here; destroying the
    // window therefore releases the view too.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(c_callback<&GtkBackend::on_destroy>), this);
    g_signal_connect(window, "delete-event", G_CALLBACK((c_callback<&GtkBackend::on_delete, FALSE>)), this);
    load_start_page();
    // The first load blocks here while WebKit sets up its display and launches the sandboxed page process.
    startup_mark("load-requested");
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
  }
};

// The program name comes before gtk_init_check() because GTK derives the window class from it, by
// which desktops match a window to its launcher. If no display can be opened the constructor
// throws, at a point where there is no window to release.
GtkBackend::GtkBackend() {
  g_set_prgname("orvane");
  g_set_application_name(std::string(kProductName).c_str());
  // Without a render node the DMA-BUF renderer still loads a software GL
  // stack and makes GL contexts for nothing (about 120 ms of a cold start).
  // Set before any WebKit object exists; its processes inherit it; a value
  // of the user's own stays. Worth re-checking with each WebKitGTK upgrade.
  if (!has_render_node()) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  // The toolkit has just installed its own X error handler over ours.
  platform::prepare_capture_threads();
#if ORVANE_AUTOMATION
  // A WebDriver session that launched us talks to this inspector address;
  // only development and test builds accept it.
  automation = g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
#endif
}

}  // namespace

// Lets the constructor's std::runtime_error pass to the caller when no display can be opened.
std::unique_ptr<ShellBackend> make_shell_backend(int argc, char** argv) {
  // The app takes no arguments of its own.
  (void)argc;
  (void)argv;
  return std::make_unique<GtkBackend>();
}

}  // namespace orvane::shell
