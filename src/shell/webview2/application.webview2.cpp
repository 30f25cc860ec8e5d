// The WebView2 + Win32 backend of the shell.
#include <windows.h>
// After windows.h.
#include <shlobj.h>
#include <shlwapi.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "WebView2.h"
#include "main/identity.hpp"
#include "main/script_json.hpp"
#include "platform/win32/text.win32.hpp"
#include "shell/bridge.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/permission_policy.hpp"
#include "shell/shell_backend.hpp"
#include "shell/webview2/com.webview2.hpp"
#include "shell/webview2/context_menu.webview2.hpp"
#include "shell/webview2/environment_options.webview2.hpp"
#include "shell/webview2/page_script.webview2.hpp"
#include "shell/webview2/runtime.webview2.hpp"
#include "shell/window_closing.hpp"

namespace orvane::shell {
namespace {

using platform::win32::narrow_lossy;
using platform::win32::widen;
using webview2::ComPtr;
using webview2::TaskString;

constexpr wchar_t kWindowClass[] = L"OrvaneMainWindow";
constexpr wchar_t kTaskClass[] = L"OrvaneTasks";
// Message numbers from WM_APP up are left to applications, so this one cannot clash with a system
// message. Its lParam carries an owned std::function pointer, so whoever takes the message off the
// queue must delete it.
constexpr UINT kRunTask = WM_APP + 1;
// Timer ids share one number space per window and come back in wParam of WM_TIMER, so they must
// differ. Setting a timer again under the same id replaces the pending one.
constexpr UINT_PTR kReloadTimer = 1;
constexpr UINT_PTR kCloseTimer = 2;
constexpr int kAppIconResource = 1;

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                   ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using RuntimeVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

std::string hresult_text(HRESULT hr) { return platform::win32::system_text(static_cast<DWORD>(hr)); }

// Throws with the step's name and the system's text. It is used where an exception has a catcher:
// straight out of open_window, or inside set_up_view, whose caller turns it into fail().
void check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw std::runtime_error(std::string(what) + ": " + hresult_text(hr));
}

// The per-user data folder named by the identifier: the web view's profile.
std::filesystem::path user_data_folder() {
  PWSTR local = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local))) {
    // The shell may hand back memory even on failure, so it is freed on both paths; CoTaskMemFree
    // accepts null.
    CoTaskMemFree(local);
    throw std::runtime_error("the per-user data folder is unknown");
  }
  const std::filesystem::path folder = std::filesystem::path(local) / widen(kIdentifier);
  CoTaskMemFree(local);
  return folder;
}

// Scaled from logical pixels for the window's monitor.
int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// Gives the window's DPI, or 96 (USER_DEFAULT_SCREEN_DPI) when there is no window yet, the call
// fails or the system lacks the function.
UINT dpi_of(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  // Looked up at run time, once, because older Windows has no GetDpiForWindow and a direct import
  // would keep the program from loading there.
  static const auto get = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT dpi = get != nullptr && window != nullptr ? get(window) : 0;
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// Turns a logical client size into the pixel size of the whole window. For 800x600 at 144 DPI the
// client area is 1200x900, and the frame is added around it.
SIZE outer_for_inner(int width, int height, UINT dpi) {
  RECT r{0, 0, scaled(width, dpi), scaled(height, dpi)};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // The adjusted rectangle usually starts at negative coordinates, because the frame grows to the
  // left and upwards too. The size is therefore the difference, not right and bottom alone.
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Reduces the engine's kinds to those the policy tells apart; a kind not listed here reaches
// allow_permission as Other.
PermissionRequest permission_kind(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return PermissionRequest::Microphone;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return PermissionRequest::Camera;
    default:
      return PermissionRequest::Other;
  }
}

// Owns the window, the web view and the queue of main-thread tasks. Start-up is asynchronous:
// open_window returns before environment, controller and view are set, and they arrive in
// callbacks run by run_loop. Methods that touch the view therefore test it first. The handlers
// capture a bare this pointer, so the backend has to outlive the loop that calls them.
struct WebView2Backend final : ShellBackend {
  // Not owned. Null until open_window, so nothing that reads the configuration or reports a
  // failure may run before that.
  ShellCore* core = nullptr;
  HMODULE loader = nullptr;
  HWND tasks = nullptr;
  // Set by create_window and cleared by WM_DESTROY; null therefore means "not yet opened" or
  // "already destroyed", and both are normal states.
  HWND window = nullptr;
  ComPtr<ICoreWebView2Environment> environment;
  // The controller places and focuses the view in the window, while view below is the page itself.
  // Both are filled in set_up_view and released together in WM_DESTROY.
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> view;
  // Set by the first WM_CLOSE that asks the page, and not cleared afterwards: a second close
  // request goes straight to destroying the window.
  bool closing = false;

  WebView2Backend() {
    // WebView2 needs a single-threaded apartment with a message loop, so the thread that builds
    // the backend must also run the loop. S_FALSE (already initialised) counts as success and
    // needs its CoUninitialize as well.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com)) throw std::runtime_error("COM cannot start: " + hresult_text(com));
    try {
      register_classes();
    } catch (...) {
      // A constructor that throws gets no destructor call, so the COM initialisation is balanced
      // here.
      CoUninitialize();
      throw;
    }
  }

  ~WebView2Backend() override {
    // The order matters: the interfaces go first, while the window, the loader DLL and COM are
    // still there, then the windows, then the DLL, and COM last.
    controller.reset();
    view.reset();
    environment.reset();
    if (window != nullptr) DestroyWindow(window);
    if (tasks != nullptr) {
      // Must come before the window goes: destroying it discards queued messages without calling
      // task_procedure, and the boxed tasks would leak.
      drop_pending_tasks();
      DestroyWindow(tasks);
    }
    if (loader != nullptr) FreeLibrary(loader);
    CoUninitialize();
  }

  // A message to our task window is safe from any thread and always queues.
  void post_to_main(std::function<void()> task) override {
    // The task travels as a heap pointer, since a message holds only two integers. Once posted it
    // belongs to task_procedure or drop_pending_tasks; if posting fails it is still ours and is
    // deleted at once.
    auto* boxed = new std::function<void()>(std::move(task));
    if (tasks == nullptr || !PostMessageW(tasks, kRunTask, 0, reinterpret_cast<LPARAM>(boxed))) delete boxed;
  }

  void drop_pending_tasks() {
    MSG msg;
    // The filter takes only task messages for this window and leaves the rest of the queue alone.
    // The tasks are freed without being run.
    while (PeekMessageW(&msg, tasks, kRunTask, kRunTask, PM_REMOVE)) {
      delete reinterpret_cast<std::function<void()>*>(msg.lParam);
    }
  }

  void run_in_our_page(const std::string& script) override {
    // The script is dropped, not kept for later, when there is no view yet or when another
    // document is showing.
    if (!view || !is_our_uri(current_uri())) return;
    view->ExecuteScript(widen(script).c_str(),
                        webview2::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
                            IID_ICoreWebView2ExecuteScriptCompletedHandler, [](HRESULT, LPCWSTR) { return S_OK; })
                            .get());
  }

  // The loader and the runtime first: without them nothing can be shown.
  void open_window(ShellCore& shell) override {
    // Set first, because create_window reads its size from it and the window procedure uses it for
    // WM_GETMINMAXINFO while the window is being set up.
    core = &shell;
    load_runtime();
    create_window();
    create_web_view();
  }

  void run_loop() override {
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, so the comparison with 0 ends the loop
    // on both. The null window lets messages of the task window and the web view through as well.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // MainWindow
  void bring_back(const std::string&) override {
    if (window == nullptr) return;
    ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
  }

  // WindowControl
  std::string title() override {
    // Room for 255 characters and the terminator; a longer title comes back cut short.
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return narrow_lossy(text);
  }
  WindowSize inner_size() override {
    // Zeroed first, so that a missing window reads as 0x0 when the call fails. The result is in
    // physical pixels, unlike the logical sizes in the configuration.
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  WindowSize outer_size() override {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  WindowPosition position() override {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top};
  }
  bool is_minimized() override { return IsIconic(window) != 0; }
  bool is_maximized() override { return IsZoomed(window) != 0; }
  // Windows still counts a minimised window as visible, hence the second test.
  bool is_visible() override { return IsWindowVisible(window) != 0 && !is_minimized(); }
  bool is_focused() override { return GetForegroundWindow() == window; }
  bool prefers_dark() override {
    // Starts as "light", and the result is dark only if the value was read and is 0. A missing
    // registry value thus means light.
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS rc =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    return rc == ERROR_SUCCESS && light == 0;
  }
  void minimize() override { ShowWindow(window, SW_MINIMIZE); }
  void unminimize() override { ShowWindow(window, SW_RESTORE); }
  void show() override { ShowWindow(window, SW_SHOW); }
  void set_focus() override { SetForegroundWindow(window); }

  void end_loop() override {
    if (window != nullptr) {
      DestroyWindow(window);  // ends the loop through WM_DESTROY
    } else {
      // Without a window no WM_DESTROY will come to post the quit message, so it is posted
      // directly.
      PostQuitMessage(0);
    }
  }

  void fail(std::string what) { core->fail(std::move(what)); }

  // Asks the view each time and keeps no copy, so the checks built on it judge the document of
  // this moment. No view or a failed call gives an empty string.
  std::string current_uri() const {
    if (!view) return {};
    TaskString uri;
    if (FAILED(view->get_Source(uri.put()))) return {};
    return narrow_lossy(uri.get());
  }

  void load_start_page() {
    if (view) view->Navigate(widen(core->start_uri()).c_str());
  }

  void open_outside(const std::string& uri) noexcept { core->open_outside(uri); }

  // --- start-up ---

  // The loader comes from our own folder or the system's, never from the
  // current folder; without it or without the runtime nothing can be shown.
  void load_runtime() {
    loader = LoadLibraryExW(L"WebView2Loader.dll", nullptr,
                            LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (loader == nullptr) throw std::runtime_error("WebView2Loader.dll is missing beside the program");
    const auto version = reinterpret_cast<RuntimeVersion>(
        reinterpret_cast<void*>(GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString")));
    if (version == nullptr) throw std::runtime_error("WebView2Loader.dll is not usable");
    // Freed by its destructor, also when the throw below leaves the function.
    TaskString found;
    const HRESULT hr = version(nullptr, found.put());
    // A failed query is passed on as an empty version, so runtime_problem words the message for a
    // missing runtime as well as for an unsuitable one.
    if (const auto problem = webview2::runtime_problem(SUCCEEDED(hr) ? narrow_lossy(found.get()) : std::string())) {
      throw std::runtime_error(*problem);
    }
  }

  void create_window() {
    const WindowConfig& cfg = core->context().window;
    // No window exists yet, so this first size assumes 96 DPI; it is corrected below once the
    // monitor is known.
    const SIZE size = outer_for_inner(cfg.width, cfg.height, dpi_of(nullptr));
    // The last argument hands this object to window_procedure, which stores it during WM_NCCREATE.
    // Messages are already delivered before the call returns.
    window = CreateWindowExW(0, kWindowClass, widen(cfg.title).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr)
      throw std::runtime_error("cannot create the window: " + platform::win32::system_text(GetLastError()));
    // Sized again for the monitor it landed on.
    const SIZE actual = outer_for_inner(cfg.width, cfg.height, dpi_of(window));
    // Only the size is applied: SWP_NOMOVE makes the call ignore the 0, 0 and keeps the position
    // Windows chose.
    SetWindowPos(window, nullptr, 0, 0, actual.cx, actual.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
  }

  // Starts a chain of two asynchronous steps, environment then controller, that ends in
  // set_up_view. Only a failure to start the first step is thrown to open_window; later ones have
  // no caller left to catch them and go through fail().
  void create_web_view() {
    const auto create = reinterpret_cast<CreateEnvironment>(
        reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
    if (create == nullptr) throw std::runtime_error("WebView2Loader.dll is not usable");
    const auto options = webview2::make_environment_options();
    const auto on_environment = webview2::handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                                  ICoreWebView2Environment*>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [this](HRESULT hr, ICoreWebView2Environment* created) -> HRESULT {
          // The comma reports the failure and still returns S_OK, as the callback itself has done
          // its work.
          if (FAILED(hr) || created == nullptr) return fail("the web view cannot start: " + hresult_text(hr)), S_OK;
          // The engine only lends the pointer for the length of the callback, so share() adds a
          // reference of our own; adopt() would release one we never had.
          environment = ComPtr<ICoreWebView2Environment>::share(created);
          const auto on_controller = webview2::handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                                       HRESULT, ICoreWebView2Controller*>(
              IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
              [this](HRESULT result, ICoreWebView2Controller* made) -> HRESULT {
                if (FAILED(result) || made == nullptr) {
                  return fail("the web view cannot start: " + hresult_text(result)), S_OK;
                }
                // Caught here so that the text reaches fail(). Otherwise the handler's Invoke
                // would turn the exception into a bare E_FAIL and the message would be lost.
                try {
                  set_up_view(made);
                } catch (const std::exception& e) {
                  fail(e.what());
                }
                return S_OK;
              });
          const HRESULT started = environment->CreateCoreWebView2Controller(window, on_controller.get());
          if (FAILED(started)) fail("the web view cannot start: " + hresult_text(started));
          return S_OK;
        });
    const std::wstring folder = user_data_folder().wstring();
    check(create(nullptr, folder.c_str(), options.get(), on_environment.get()), "the web view cannot start");
  }

  // Runs once the controller exists. Settings, the bridge script and the event handlers are all
  // put in place before the first navigation at the end, so that the start page already meets
  // them.
  void set_up_view(ICoreWebView2Controller* made) {
    controller = ComPtr<ICoreWebView2Controller>::share(made);
    check(controller->get_CoreWebView2(view.put()), "the web view cannot start");
    // WM_SIZE messages sent before now found no controller and did nothing, so the view still
    // needs its first bounds.
    resize_view();
    // The window was activated before its web view existed.
    if (GetForegroundWindow() == window) controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);

    ComPtr<ICoreWebView2Settings> settings;
    check(view->get_Settings(settings.put()), "the web view settings");
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(TRUE);
    settings->put_IsStatusBarEnabled(FALSE);
    // Comes after the default menus are switched on, because on a runtime without the menu event
    // this call switches them off again.
    webview2::install_context_menu_rules(view.get(), environment.get(),
                                         [this](const std::string& uri) { open_outside(uri); });

    // Runs in a new document before the page's own scripts. It applies to later navigations only,
    // so it has to be registered before load_start_page.
    const std::wstring script = widen(webview2::bridge_page_script(core->bridge().secret()));
    check(view->AddScriptToExecuteOnDocumentCreated(
              script.c_str(),
              webview2::handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
                  IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                  [](HRESULT, LPCWSTR) { return S_OK; })
                  .get()),
          "the bridge script");

    // WebResourceRequested is raised only for addresses that match a filter; without this one
    // serve() would never be called.
    const std::wstring filter = widen(std::string(kOrigin) + "/*");
    check(view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
          "the embedded files");
    // Each add_ call overwrites the same token. None of these handlers is removed individually;
    // they last as long as the view.
    EventRegistrationToken token{};
    view->add_WebResourceRequested(
        webview2::handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                          ICoreWebView2WebResourceRequestedEventArgs*>(
            IID_ICoreWebView2WebResourceRequestedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return serve(args); })
            .get(),
        &token);
    view->add_WebMessageReceived(
        webview2::handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                          ICoreWebView2WebMessageReceivedEventArgs*>(
            IID_ICoreWebView2WebMessageReceivedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return on_message(args); })
            .get(),
        &token);
    view->add_NavigationStarting(
        webview2::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                          ICoreWebView2NavigationStartingEventArgs*>(
            IID_ICoreWebView2NavigationStartingEventHandler,
            [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return on_navigation(args); })
            .get(),
        &token);
    view->add_NewWindowRequested(
        webview2::handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                          ICoreWebView2NewWindowRequestedEventArgs*>(
            IID_ICoreWebView2NewWindowRequestedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
              TaskString uri;
              args->get_Uri(uri.put());
              args->put_Handled(TRUE);  // no second window
              const std::string target = narrow_lossy(uri.get());
              // The last argument marks a new-window request, where on_navigation passes false.
              // Any decision but OpenOutside simply opens nothing, as the request is already
              // marked handled.
              if (decide_navigation(target, NavigationCause::Other, true) == NavigationDecision::OpenOutside) {
                open_outside(target);
              }
              return S_OK;
            })
            .get(),
        &token);
    view->add_ContentLoading(webview2::handler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                                               ICoreWebView2ContentLoadingEventArgs*>(
                                 IID_ICoreWebView2ContentLoadingEventHandler,
                                 [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) -> HRESULT {
                                   // A second check, on the document that is now loading rather
                                   // than on the address a navigation started with. If the policy
                                   // says so, the view goes back to the start page.
                                   if (must_return_home(current_uri())) load_start_page();
                                   return S_OK;
                                 })
                                 .get(),
                             &token);
    view->add_PermissionRequested(
        webview2::handler<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*,
                          ICoreWebView2PermissionRequestedEventArgs*>(
            IID_ICoreWebView2PermissionRequestedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) -> HRESULT {
              // If the kind cannot be read it stays unknown, which permission_kind maps to Other.
              COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
              args->get_PermissionKind(&kind);
              TaskString uri;
              args->get_Uri(uri.put());
              // The requesting frame's address and the page's must both be ours.
              const bool allowed =
                  allow_permission(narrow_lossy(uri.get()), permission_kind(kind)) && is_our_uri(current_uri());
              // An explicit answer in both cases; left at its default state, the request would
              // make the view ask the user itself.
              args->put_State(allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW : COREWEBVIEW2_PERMISSION_STATE_DENY);
              return S_OK;
            })
            .get(),
        &token);
    view->add_ProcessFailed(
        webview2::handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>(
            IID_ICoreWebView2ProcessFailedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) { return on_process_failed(args); })
            .get(),
        &token);
    // Last on purpose: a page loaded earlier would miss the bridge script and could request files
    // before serve() is attached.
    load_start_page();
  }

  // Fits the view to the client area, on each WM_SIZE and once from set_up_view. It does nothing
  // while the controller or the window is missing.
  void resize_view() {
    if (!controller || window == nullptr) return;
    RECT r{};
    GetClientRect(window, &r);
    controller->put_Bounds(r);
  }

  // --- web view events ---

  HRESULT serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    args->get_Request(request.put());
    TaskString uri;
    if (request) request->get_Uri(uri.put());
    const std::string address = narrow_lossy(uri.get());
    std::optional<AssetStore::Asset> asset;
    if (is_our_uri(address)) {
      std::string path = address.substr(kOrigin.size());
      // Cuts off query and fragment: "/app.js?v=2#top" becomes "/app.js". With neither present,
      // find_first_of gives npos and the whole path stays.
      path = path.substr(0, path.find_first_of("?#"));
      asset = core->context().assets.load(path);
    }
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (!asset) {
      environment->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", response.put());
    } else {
      // The stream copies the bytes, so it does not depend on asset, which goes at the end of this
      // function. It comes with one reference, which adopt() takes over.
      auto stream = ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(asset->bytes.data()),
                                                             static_cast<UINT>(asset->bytes.size())));
      // Headers are one string parted by CRLF; 1200 bytes of text/html give "Content-Type:
      // text/html", then "Content-Length: 1200".
      const std::wstring headers =
          L"Content-Type: " + widen(asset->mime) + L"\r\nContent-Length: " + std::to_wstring(asset->bytes.size());
      environment->CreateWebResourceResponse(stream.get(), 200, L"OK", headers.c_str(), response.put());
    }
    if (response) args->put_Response(response.get());
    return S_OK;
  }

  // Only the top frame reaches this event; its document must be ours.
  HRESULT on_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
    TaskString source;
    args->get_Source(source.put());
    TaskString json;
    args->get_WebMessageAsJson(json.put());
    // The page's JSON text escapes lone surrogates, so it is plain UTF-16 here.
    const std::string text = narrow_lossy(json.get());
    const bool ours = is_our_uri(narrow_lossy(source.get()));
    const auto message = parse_script_json(text);
    // The id is kept as JSON text, so it goes back in the type it came in: 7 stays 7 and "a" keeps
    // its quotes. Malformed JSON, a non-object or a missing id gives null.
    const std::string id =
        message && message->is_object() && message->contains("id") ? (*message)["id"].dump() : "null";
    // Holds its own copy of the id, so it can be called after on_message has returned. By then the
    // window may be closed, hence the test of view.
    auto answer = [this, id](const Outcome& outcome) {
      if (!view) return;
      view->PostWebMessageAsJson(widen(webview2::reply_message(id, reply_text(outcome))).c_str());
    };
    try {
      // A message from a foreign document is passed on too, with ours set to false; refusing it is
      // left to the bridge.
      core->bridge().handle_text(text, ours, answer);
    } catch (...) {
      // An exception still produces a reply under the same id, with a fixed text instead of the
      // exception's own.
      answer(Outcome::failure(std::string(kCallFailed)));
    }
    return S_OK;
  }

  HRESULT on_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
    TaskString uri;
    args->get_Uri(uri.put());
    const std::string target = narrow_lossy(uri.get());
    BOOL user = FALSE;
    args->get_IsUserInitiated(&user);
    // A first guess from the user flag, kept when the runtime has no newer interface to tell the
    // kind of navigation.
    NavigationCause cause = user ? NavigationCause::LinkClicked : NavigationCause::Other;
    if (const auto third =
            ComPtr<ICoreWebView2NavigationStartingEventArgs>::share(args)
                .query<ICoreWebView2NavigationStartingEventArgs3>(IID_ICoreWebView2NavigationStartingEventArgs3)) {
      COREWEBVIEW2_NAVIGATION_KIND kind = COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
      third->get_NavigationKind(&kind);
      // The kind outranks the user flag: a reload started by the user counts as Reload, not as
      // LinkClicked.
      if (kind == COREWEBVIEW2_NAVIGATION_KIND_RELOAD) cause = NavigationCause::Reload;
      if (kind == COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD) cause = NavigationCause::BackForward;
    }
    switch (decide_navigation(target, cause, false)) {
      case NavigationDecision::Allow:
        return S_OK;
      case NavigationDecision::OpenOutside:
        open_outside(target);
        break;
      case NavigationDecision::Refuse:
        break;
    }
    // Reached by OpenOutside and Refuse alike: in both cases this view stays where it is. Allow
    // has already returned.
    args->put_Cancel(TRUE);
    return S_OK;
  }

  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
    args->get_ProcessFailedKind(&kind);
    // Without the browser process the view objects are dead and a reload cannot help, so this is
    // reported as a failure.
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
      fail("the web view's browser process ended");
      return S_OK;
    }
    // Other helper processes, such as the GPU process, do not take the page down, so only a
    // renderer that ended or hangs leads to a reload.
    if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
        kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
      return S_OK;
    }
    // The core sets the wait before the reload. Zero reloads at once; any other count goes to
    // SetTimer as milliseconds. A further failure during the wait restarts the same timer, so one
    // reload follows, not two.
    const auto delay = core->page_crashed();
    if (delay.count() == 0) {
      view->Reload();
    } else {
      SetTimer(window, kReloadTimer, static_cast<UINT>(delay.count()), nullptr);
    }
    return S_OK;
  }

  // --- window procedures ---

  static LRESULT CALLBACK window_procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE brings the pointer given to CreateWindowExW; storing it in the window lets this
    // static function find its object for later messages.
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(w, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    }
    auto* self = reinterpret_cast<WebView2Backend*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    // Some messages, WM_GETMINMAXINFO among them, arrive before WM_NCCREATE, when no object is
    // stored yet.
    if (self == nullptr) return DefWindowProcW(w, message, wp, lp);
    // No C++ exception may pass through the system code that calls this procedure; one that is
    // caught counts as a handled message.
    try {
      switch (message) {
        case WM_SIZE:
          self->resize_view();
          return 0;
        case WM_GETMINMAXINFO: {
          const UINT dpi = dpi_of(w);
          const WindowConfig& cfg = self->core->context().window;
          const SIZE min = outer_for_inner(cfg.min_width, cfg.min_height, dpi);
          auto* info = reinterpret_cast<MINMAXINFO*>(lp);
          // The limit is for the whole window in pixels, so the configured inner minimum is scaled
          // and the frame added. The other fields keep the system's defaults.
          info->ptMinTrackSize = POINT{min.cx, min.cy};
          return 0;
        }
        case WM_ACTIVATE:
          // Keys go to the page as soon as the window is active again.
          if (LOWORD(wp) != WA_INACTIVE && self->controller) {
            self->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
          }
          break;
        case WM_DPICHANGED: {
          // Windows proposes a rectangle for the new DPI. Taking it as given keeps the window
          // under the pointer during a drag, and the resulting WM_SIZE resizes the view.
          const auto* suggested = reinterpret_cast<const RECT*>(lp);
          SetWindowPos(w, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
          return 0;
        }
        case WM_CLOSE:
          // The page hears "window-closing" first (it keeps what is being typed); a page that
          // does not answer in time does not hold the window.
          if (!self->closing && self->view && is_our_uri(self->current_uri())) {
            self->closing = true;
            // Timer and script answer race, and whichever comes first destroys the window. The
            // timer is set before the script runs, so the wait is limited even if no answer comes.
            SetTimer(w, kCloseTimer, kCloseGraceMs, nullptr);
            self->view->ExecuteScript(
                widen(window_closing_script()).c_str(),
                webview2::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT,
                                  LPCWSTR>(IID_ICoreWebView2ExecuteScriptCompletedHandler, [self](HRESULT, LPCWSTR) {
                  // The timer may have won, in which case WM_DESTROY has cleared window and there
                  // is nothing left to destroy.
                  if (self->window != nullptr) DestroyWindow(self->window);
                  return S_OK;
                }).get());
            return 0;
          }
          break;
        case WM_TIMER:
          if (wp == kCloseTimer) {
            KillTimer(w, kCloseTimer);
            DestroyWindow(w);
            return 0;
          }
          if (wp == kReloadTimer) {
            // Windows timers repeat until killed; without this the page would be reloaded again
            // and again.
            KillTimer(w, kReloadTimer);
            if (self->view) self->view->Reload();
          }
          return 0;
        case WM_DESTROY:
          // The view is released while its parent window still exists. Clearing window keeps
          // end_loop and the destructor from destroying it a second time, and the quit message
          // ends run_loop.
          self->controller.reset();
          self->view.reset();
          self->window = nullptr;
          PostQuitMessage(0);
          return 0;
        default:
          break;
      }
    } catch (...) {
      return 0;
    }
    return DefWindowProcW(w, message, wp, lp);
  }

  static LRESULT CALLBACK task_procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message != kRunTask) return DefWindowProcW(w, message, wp, lp);
    // Takes over the pointer boxed by post_to_main, so the task is freed whether it returns or
    // throws.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lp));
    try {
      (*task)();
    } catch (...) {
      // A task's failure has nowhere to go but must not end the loop.
    }
    return 0;
  }

  // Registers both classes and creates the task window, so post_to_main works before open_window.
  // The classes stay registered, so a second backend in the same process would fail here.
  void register_classes() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = window_procedure;
    main.hInstance = instance;
    main.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kAppIconResource));
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush must be given as its index plus one. It fills the
    // window until the web view covers it.
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    main.lpszClassName = kWindowClass;
    WNDCLASSEXW task{};
    task.cbSize = sizeof task;
    task.lpfnWndProc = task_procedure;
    task.hInstance = instance;
    task.lpszClassName = kTaskClass;
    if (!RegisterClassExW(&main) || !RegisterClassExW(&task)) {
      throw std::runtime_error("cannot register the window classes: " + platform::win32::system_text(GetLastError()));
    }
    // HWND_MESSAGE makes a window that is never shown and only receives messages. They are handled
    // on the thread that creates it, which is what makes that thread the main one for tasks.
    tasks = CreateWindowExW(0, kTaskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (tasks == nullptr) throw std::runtime_error("cannot create the task window");
  }
};

}  // namespace

// Must be called on the thread that will run the loop, since the constructor ties COM and the task
// window to it.
std::unique_ptr<ShellBackend> make_shell_backend(int argc, char** argv) {
  // The app takes no arguments of its own.
  (void)argc;
  (void)argv;
  return std::make_unique<WebView2Backend>();
}

}  // namespace orvane::shell
