// The stand-in's objects: the loader's two entry points, then the environment,
// controller, web view and event arguments, each reference-counted as COM
// wants. Completions arrive later on the UI thread, as the runtime's do.
#include "double.hpp"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

#include "shell/webview2/com.webview2.hpp"
#include "stubs.hpp"

namespace webview2_double {

using orvane::shell::webview2::ComPtr;
using orvane::shell::webview2::task_string;

namespace {

// Private message number for Later's window; procedure() treats the lParam of this message as a
// task pointer, so nothing else may be sent under it.
constexpr UINT kRunTask = WM_APP + 7;

// Falls back when the variable is unset, empty or too long. For a value that does not fit, the
// system returns the size it needs, which is above 512, and the buffer is not used.
std::wstring environment_text(const wchar_t* name, const wchar_t* fallback) {
  wchar_t value[512] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 512);
  return n > 0 && n < 512 ? value : fallback;
}

// Reference counting and QueryInterface for one stub and the interfaces it answers to.
template <typename Stub>
class Com : public Stub {
 public:
  // The list must name each interface the stub should answer to, base versions included; IUnknown
  // is added by QueryInterface itself.
  explicit Com(std::vector<IID> iids) : iids_(std::move(iids)) {}
  virtual ~Com() = default;
  // One pointer serves all the listed interfaces. That holds because each stub's interfaces form a
  // single inheritance chain, so a base's methods sit at the same place in the derived table. A
  // new stub with two separate interface bases would need its own version of this.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    bool known = IsEqualIID(riid, IID_IUnknown);
    for (const IID& iid : iids_) known = known || IsEqualIID(riid, iid);
    if (!known) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Stub*>(this);
    // The caller receives its own reference and must release it.
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is taken from the decrement itself: after the delete the member can't be read any
    // more, and two threads releasing at once must not both see zero.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Starts at 1, the creator's reference. A new object is therefore either adopted by a ComPtr or
  // handed straight to a caller who releases it; sharing it instead would leave it with one
  // reference too many.
  std::atomic<ULONG> refs_{1};
  std::vector<IID> iids_;
};

// For objects fresh from new, whose first reference the pointer takes over. Interfaces that arrive
// as arguments go through ComPtr::share instead, since their reference belongs to the caller.
template <typename T>
ComPtr<T> make(T* fresh) {
  return ComPtr<T>::adopt(fresh);
}

// One event's handlers, by registration token.
template <typename Handler>
class Handlers {
 public:
  // Tokens count up from 1 and are not used again after a remove, so a late remove with an old
  // token can't hit a newer handler.
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_POINTER;
    token->value = ++next_;
    list_[token->value] = ComPtr<Handler>::share(handler);
    return S_OK;
  }
  // An unknown token erases nothing and still succeeds.
  HRESULT remove(EventRegistrationToken token) {
    list_.erase(token.value);
    return S_OK;
  }
  template <typename Sender, typename Args>
  void raise(Sender* sender, Args* args) {
    // The copy also holds a reference to each handler, so one that is removed during the round
    // stays alive and is still called in it.
    const auto copy = list_;  // a handler may remove itself
    for (const auto& [token, handler] : copy) handler->Invoke(sender, args);
  }
  bool empty() const { return list_.empty(); }

 private:
  std::int64_t next_ = 0;
  std::map<std::int64_t, ComPtr<Handler>> list_;
};

// Work for later on the UI thread: a message-only window of our own.
class Later {
 public:
  // The window is created by the first post and belongs to the thread that made it, so that call
  // has to come from the UI thread; tasks then run there as its messages are dispatched. The task
  // travels as a raw pointer, which procedure() takes over.
  void post(std::function<void()> task) {
    if (window_ == nullptr) create();
    PostMessageW(window_, kRunTask, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
  }

 private:
  static LRESULT CALLBACK procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message != kRunTask) return DefWindowProcW(w, message, wp, lp);
    // Takes ownership before the call, so the task is freed however it ends. The task may pump
    // messages itself: each nested call here owns a different one.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lp));
    (*task)();
    return 0;
  }
  void create() {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"WebView2DoubleTasks";
    RegisterClassExW(&c);
    // HWND_MESSAGE keeps the window invisible and out of broadcasts; it exists only to receive
    // posted tasks.
    window_ = CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
  }
  HWND window_ = nullptr;
};

Later& later() {
  static Later instance;
  return instance;
}

// Lets null pointers from the app be recorded as empty text; constructing a wstring from null is
// not allowed.
std::wstring read_text(LPCWSTR text) { return text != nullptr ? text : L""; }

// --- event arguments ---

class Request final : public Com<ICoreWebView2WebResourceRequestStub> {
 public:
  explicit Request(std::wstring uri) : Com({IID_ICoreWebView2WebResourceRequest}), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = task_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    *method = task_string(L"GET");
    return S_OK;
  }

 private:
  std::wstring uri_;
};

// Keeps what the app put into its answer, so that a test can read it back through served() after
// the handlers have run.
class Response final : public Com<ICoreWebView2WebResourceResponseStub> {
 public:
  Response(IStream* content, int status, std::wstring reason, std::wstring headers)
      : Com({IID_ICoreWebView2WebResourceResponse}),
        content_(ComPtr<IStream>::share(content)),
        status_(status),
        reason_(std::move(reason)),
        headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    *status = status_;
    return S_OK;
  }

  Served served() const {
    // The leading true marks that an answer was given; a default Served stands for a request that
    // no handler answered.
    Served out{true, status_, reason_, headers_, {}};
    if (content_) {
      // The app may have left the stream's position at its end after writing, and an earlier call
      // here leaves it there too. Without the rewind the body would come out empty.
      content_->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
      char buffer[65536];
      ULONG n = 0;
      while (SUCCEEDED(content_->Read(buffer, sizeof buffer, &n)) && n > 0) out.body.append(buffer, n);
    }
    return out;
  }

 private:
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  std::wstring headers_;
};

// Carries one request to the handlers and holds the response they set. The events are raised
// synchronously, so the response can be read as soon as raise() returns.
class ResourceArgs final : public Com<ICoreWebView2WebResourceRequestedEventArgsStub> {
 public:
  explicit ResourceArgs(std::wstring uri)
      : Com({IID_ICoreWebView2WebResourceRequestedEventArgs}),
        request_(ComPtr<ICoreWebView2WebResourceRequest>::adopt(new Request(std::move(uri)))) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    // The caller gets a reference of its own, while request_ keeps the one it adopted.
    request_->AddRef();
    *request = request_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    response_ = ComPtr<ICoreWebView2WebResourceResponse>::share(response);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    *context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    return S_OK;
  }
  Served served() const { return response_ ? static_cast<Response*>(response_.get())->served() : Served{}; }

 private:
  ComPtr<ICoreWebView2WebResourceRequest> request_;
  ComPtr<ICoreWebView2WebResourceResponse> response_;
};

class MessageArgs final : public Com<ICoreWebView2WebMessageReceivedEventArgsStub> {
 public:
  // The source is whatever the test passes, independent of the view's current address, so a test
  // can send a message in the name of another page.
  MessageArgs(std::wstring source, std::wstring json)
      : Com({IID_ICoreWebView2WebMessageReceivedEventArgs}), source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    *source = task_string(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    *json = task_string(json_);
    return S_OK;
  }

 private:
  std::wstring source_;
  std::wstring json_;
};

// One object answers to all three versions of the interface, so a handler that asks for a newer
// one through QueryInterface gets it and can read the navigation kind.
class NavigationArgs final : public Com<ICoreWebView2NavigationStartingEventArgs3Stub> {
 public:
  NavigationArgs(std::wstring uri, bool user, COREWEBVIEW2_NAVIGATION_KIND kind)
      : Com({IID_ICoreWebView2NavigationStartingEventArgs, IID_ICoreWebView2NavigationStartingEventArgs2,
             IID_ICoreWebView2NavigationStartingEventArgs3}),
        uri_(std::move(uri)),
        user_(user),
        kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = task_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override {
    *user = user_ ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override {
    *redirected = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
    *cancel = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    // Only noted here; load() looks at it after the handlers have returned, and the last value set
    // counts.
    cancel_ = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* kind) override {
    *kind = kind_;
    return S_OK;
  }
  bool cancelled() const { return cancel_ != FALSE; }

 private:
  std::wstring uri_;
  bool user_;
  COREWEBVIEW2_NAVIGATION_KIND kind_;
  BOOL cancel_ = FALSE;
};

class ContentLoadingArgs final : public Com<ICoreWebView2ContentLoadingEventArgsStub> {
 public:
  ContentLoadingArgs() : Com({IID_ICoreWebView2ContentLoadingEventArgs}) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* error) override {
    *error = FALSE;
    return S_OK;
  }
};

class CompletedArgs final : public Com<ICoreWebView2NavigationCompletedEventArgsStub> {
 public:
  CompletedArgs() : Com({IID_ICoreWebView2NavigationCompletedEventArgs}) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override {
    *success = TRUE;
    return S_OK;
  }
};

class NewWindowArgs final : public Com<ICoreWebView2NewWindowRequestedEventArgsStub> {
 public:
  explicit NewWindowArgs(std::wstring uri)
      : Com({IID_ICoreWebView2NewWindowRequestedEventArgs}), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = task_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    *handled = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override {
    *user = TRUE;
    return S_OK;
  }
  bool handled() const { return handled_ != FALSE; }

 private:
  std::wstring uri_;
  // Starts as not handled, so open() reports true only when a handler claimed the window.
  BOOL handled_ = FALSE;
};

class PermissionArgs final : public Com<ICoreWebView2PermissionRequestedEventArgsStub> {
 public:
  PermissionArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind)
      : Com({IID_ICoreWebView2PermissionRequestedEventArgs}), uri_(std::move(uri)), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = task_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override {
    *kind = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override {
    *user = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override {
    *state = state_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override {
    state_ = state;
    return S_OK;
  }
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }

 private:
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  // DEFAULT until a handler decides, which lets a test tell an untouched request from one that was
  // allowed or denied.
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

class ProcessFailedArgs final : public Com<ICoreWebView2ProcessFailedEventArgsStub> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
      : Com({IID_ICoreWebView2ProcessFailedEventArgs}), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    *kind = kind_;
    return S_OK;
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// --- settings, web view, controller, environment ---

class Settings final : public Com<ICoreWebView2SettingsStub> {
 public:
  Settings() : Com({IID_ICoreWebView2Settings}) {}
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) override {
    record().dev_tools = enabled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) override {
    record().status_bar = enabled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL) override { return S_OK; }
};

class WebView;
// The newest web view, not owned: the constructor sets it and the destructor clears it. The test
// functions and the posted tasks check it for null, since the app may have let the view go in the
// meantime.
WebView* the_view = nullptr;

class WebView final : public Com<ICoreWebView2_4Stub> {
 public:
  WebView() : Com({IID_ICoreWebView2, IID_ICoreWebView2_2, IID_ICoreWebView2_3, IID_ICoreWebView2_4}) {
    the_view = this;
  }
  ~WebView() override {
    // A newer view may already have taken the place, and must not be cleared by the older one's
    // end.
    if (the_view == this) the_view = nullptr;
  }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = new Settings();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = task_string(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    // The steps are recorded in call order, so a test can check that scripts and filters were set
    // up before the first navigation.
    record().steps.push_back("navigate");
    record().navigations.push_back(read_text(uri));
    // The load happens after this call has returned. The address is copied, since the caller's
    // text need not live that long, and the view is looked up when the task runs.
    later().post([target = read_text(uri)] {
      if (the_view != nullptr) the_view->load(target, false, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT);
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    ++record().reloads;
    later().post([] {
      // Loads the address that is current when the task runs, not the one at the time of the call.
      if (the_view != nullptr) the_view->load(the_view->source_, false, COREWEBVIEW2_NAVIGATION_KIND_RELOAD);
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) override {
    record().steps.push_back("script");
    record().document_scripts.push_back(read_text(script));
    // The completion is optional. When given, it is shared, so it stays alive until the task calls
    // it.
    if (done != nullptr) {
      auto handler = ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(done);
      later().post([handler] { handler->Invoke(S_OK, L"script-1"); });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* done) override {
    // A closed view refuses before anything is recorded, so executed_scripts holds just the
    // scripts that reached a live view.
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record().executed_scripts.push_back(read_text(script));
    // Kept in step with executed_scripts: entry i tells whether the parent window still existed
    // when script i ran.
    record().executed_with_window.push_back(IsWindow(record().parent) != FALSE);
    // With scripts_answer off, the script is recorded and accepted but its completion is never
    // called, as with a page that hangs.
    if (done != nullptr && record().scripts_answer) {
      auto handler = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::share(done);
      // The reference to the view keeps closed_ readable even if the app has let go by then. A
      // view closed between the call and the task gives no answer.
      later().post([handler, self = ComPtr<WebView>::share(this)] {
        if (!self->closed_) handler->Invoke(S_OK, L"null");
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    record().posted_json.push_back(read_text(json));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    record().steps.push_back("filter");
    record().filters.emplace_back(read_text(uri), context);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h,
                                                     EventRegistrationToken* t) override {
    return resource_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken t) override {
    return resource_.remove(t);
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   EventRegistrationToken* t) override {
    return message_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken t) override { return message_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                   EventRegistrationToken* t) override {
    return starting_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken t) override { return starting_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* h,
                                               EventRegistrationToken* t) override {
    return loading_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken t) override { return loading_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h,
                                                    EventRegistrationToken* t) override {
    return completed_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken t) override {
    return completed_.remove(t);
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   EventRegistrationToken* t) override {
    return new_window_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken t) override {
    return new_window_.remove(t);
  }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* h,
                                                    EventRegistrationToken* t) override {
    return permission_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken t) override {
    return permission_.remove(t);
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h,
                                              EventRegistrationToken* t) override {
    return failed_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken t) override { return failed_.remove(t); }
  // Sub-frames' messages reach a host only through the frames it asks for here.
  HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* h,
                                             EventRegistrationToken* t) override {
    // Counted apart from the handlers, so a test can see that a subscription was made even after
    // it was removed.
    ++record().frame_subscriptions;
    return frames_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken t) override { return frames_.remove(t); }

  // The runtime's side of a main-frame load.
  bool load(const std::wstring& uri, bool user, COREWEBVIEW2_NAVIGATION_KIND kind) {
    // Plays the events in order: starting, then the resource request for the app's own addresses,
    // content loading, completed. The result is true when a handler cancelled the start; then
    // source_ keeps the old address, no later event is raised and loads_completed does not move.
    auto args = make(new NavigationArgs(uri, user, kind));
    // The casts pick the base interfaces that the handler's Invoke takes; raise() is a template
    // and would otherwise pass on the concrete classes.
    starting_.raise(static_cast<ICoreWebView2*>(this),
                    static_cast<ICoreWebView2NavigationStartingEventArgs*>(args.get()));
    if (args->cancelled()) return true;
    source_ = uri;
    // The answer itself is dropped; the call is made so that the app's resource handler runs
    // during a load, as it would for a real page.
    if (uri.starts_with(L"orvane://app")) (void)serve(uri);
    auto loading = make(new ContentLoadingArgs());
    loading_.raise(static_cast<ICoreWebView2*>(this),
                   static_cast<ICoreWebView2ContentLoadingEventArgs*>(loading.get()));
    auto done = make(new CompletedArgs());
    completed_.raise(static_cast<ICoreWebView2*>(this),
                     static_cast<ICoreWebView2NavigationCompletedEventArgs*>(done.get()));
    // Counted after the completed handlers have run, so whoever waits for this number finds the
    // app done with them.
    ++record().loads_completed;
    return false;
  }

  // Goes straight to the handlers without a navigation, so tests can ask for single resources;
  // source_ and the load count stay as they are.
  Served serve(const std::wstring& uri) {
    auto args = make(new ResourceArgs(uri));
    resource_.raise(static_cast<ICoreWebView2*>(this),
                    static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args.get()));
    return args->served();
  }
  void send(const std::wstring& from, const std::wstring& json) {
    auto args = make(new MessageArgs(from, json));
    message_.raise(static_cast<ICoreWebView2*>(this),
                   static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args.get()));
  }
  bool open(const std::wstring& uri) {
    auto args = make(new NewWindowArgs(uri));
    new_window_.raise(static_cast<ICoreWebView2*>(this),
                      static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.get()));
    return args->handled();
  }
  COREWEBVIEW2_PERMISSION_STATE ask(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind) {
    auto args = make(new PermissionArgs(uri, kind));
    permission_.raise(static_cast<ICoreWebView2*>(this),
                      static_cast<ICoreWebView2PermissionRequestedEventArgs*>(args.get()));
    return args->state();
  }
  void fail(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    auto args = make(new ProcessFailedArgs(kind));
    failed_.raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.get()));
  }

  // As the runtime does once its controller is closed: every method fails, and
  // no handler runs again (the handlers are released).
  void close() {
    // Reached from Controller::Close and again from its destructor; the second pass finds empty
    // lists and changes nothing.
    closed_ = true;
    record().view_closed = true;
    // Assigning an empty list releases the handlers, and with them whatever they hold.
    resource_ = {};
    message_ = {};
    starting_ = {};
    loading_ = {};
    completed_ = {};
    new_window_ = {};
    permission_ = {};
    failed_ = {};
    frames_ = {};
  }

  // Public because set_source() and source() reach it from outside the class.
  std::wstring source_;

 private:
  bool closed_ = false;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> resource_;
  Handlers<ICoreWebView2WebMessageReceivedEventHandler> message_;
  Handlers<ICoreWebView2NavigationStartingEventHandler> starting_;
  Handlers<ICoreWebView2ContentLoadingEventHandler> loading_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> completed_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Handlers<ICoreWebView2PermissionRequestedEventHandler> permission_;
  Handlers<ICoreWebView2ProcessFailedEventHandler> failed_;
  Handlers<ICoreWebView2FrameCreatedEventHandler> frames_;
};

class Controller final : public Com<ICoreWebView2ControllerStub> {
 public:
  // The controller owns the view it creates. The app can hold further references, so the view may
  // outlive the controller, but then in its closed state.
  Controller() : Com({IID_ICoreWebView2Controller}), view_(make(new WebView())) {}
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    view_->AddRef();
    *view = view_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    // Each call is appended, so tests can follow the sizes in order and not just the last one.
    record().bounds.push_back(bounds);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    record().focus_moves.push_back(reason);
    return S_OK;
  }
  // Closed explicitly, or implicitly when the app lets go of its last reference.
  ~Controller() override { view_->close(); }
  HRESULT STDMETHODCALLTYPE Close() override {
    // The view is closed but not released here: pointers the app still holds stay valid, and
    // ExecuteScript on them reports the invalid state.
    view_->close();
    return S_OK;
  }

 private:
  ComPtr<WebView> view_;
};

class Environment final : public Com<ICoreWebView2EnvironmentStub> {
 public:
  Environment() : Com({IID_ICoreWebView2Environment}) {}
  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2Controller(HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
    if (done == nullptr) return E_POINTER;
    // Remembered for the whole run: ExecuteScript and the closing scenarios ask IsWindow about
    // this handle.
    record().parent = parent;
    auto handler = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(done);
    later().post([handler] {
      // The local reference ends with the task. A handler that wants to keep the controller has to
      // take its own, or the destructor closes the view right after Invoke.
      auto controller = make(new Controller());
      handler->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** out) override {
    *out = new Response(content, status, read_text(reason), read_text(headers));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    *version = task_string(environment_text(L"WEBVIEW2_DOUBLE_RUNTIME", L"146.0.3856.62"));
    return S_OK;
  }
};

// Reads the custom schemes back as the runtime would. No options, or options without the fourth
// interface version, give an empty list and not an error.
std::vector<SchemeSeen> schemes_of(ICoreWebView2EnvironmentOptions* options) {
  std::vector<SchemeSeen> out;
  ComPtr<ICoreWebView2EnvironmentOptions4> four;
  if (options == nullptr ||
      FAILED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4, reinterpret_cast<void**>(four.put())))) {
    return out;
  }
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** list = nullptr;
  // The list, its registrations and the strings now belong to this side: each registration is
  // released and each string freed in the loop, the arrays after their elements.
  if (FAILED(four->GetCustomSchemeRegistrations(&count, &list))) return out;
  for (UINT32 i = 0; i < count; ++i) {
    SchemeSeen seen;
    LPWSTR name = nullptr;
    list[i]->get_SchemeName(&name);
    // Copied before the free on the next line; a null name becomes empty text.
    seen.name = read_text(name);
    CoTaskMemFree(name);
    list[i]->get_TreatAsSecure(&seen.secure);
    list[i]->get_HasAuthorityComponent(&seen.authority);
    UINT32 origins = 0;
    LPWSTR* allowed = nullptr;
    // When the origins can't be read, the scheme is still listed, with no allowed origins.
    if (SUCCEEDED(list[i]->GetAllowedOrigins(&origins, &allowed))) {
      for (UINT32 j = 0; j < origins; ++j) {
        seen.allowed_origins.push_back(read_text(allowed[j]));
        CoTaskMemFree(allowed[j]);
      }
      CoTaskMemFree(allowed);
    }
    list[i]->Release();
    out.push_back(std::move(seen));
  }
  CoTaskMemFree(list);
  return out;
}

// After the first page has loaded: the scenario this run was started for.
void start_scenario() {
  // Runs on the UI thread inside a posted task, so the app's windows react only while something
  // here pumps messages.
  const std::wstring name = scenario();
  if (name == L"browser-exit") {
    process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
    return;
  }
  // A page that never answers the closing script must not hold the window.
  if (name == L"close-unanswered") {
    // Turned off before the close is posted, so that the script the app runs while closing already
    // goes unanswered.
    record().scripts_answer = false;
    const HWND window = record().parent;
    PostMessageW(window, WM_CLOSE, 0, 0);
    // The line is printed only if the window goes away before pump_until gives up; on a timeout
    // there is no output.
    if (pump_until([&] { return !IsWindow(window); })) std::printf("window closed without the page's answer\n");
    std::fflush(stdout);
    return;
  }
  // GoogleTest gets an argument list with just a program name, so the host program's own arguments
  // are not taken for test options.
  int argc = 1;
  char name0[] = "orvane-shell";
  char* argv[] = {name0, nullptr};
  testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  // Flushed before the check below, because ExitProcess ends the process without returning to
  // main. Status 3 stands for failed tests or a window that is still open.
  std::fflush(stdout);
  // The last scenario closed the window; the shell must now end with status 0.
  if (failed != 0 || IsWindow(record().parent)) ExitProcess(3);
}

}  // namespace

// Finds the first line that begins with the name and ": ", ignoring case. In "Content-Type:
// text/html\r\nX: 1" the name "content-type" makes a prefix of 14 characters, and the rest of that
// line, "text/html", is returned. A missing header gives empty text, the same as one with an empty
// value.
std::wstring Served::header(const std::wstring& name) const {
  const std::wstring prefix = name + L": ";
  std::size_t at = 0;
  while (at < headers.size()) {
    std::size_t end = headers.find(L"\r\n", at);
    // The last line may come without a line break; end + 2 then lies past the text and ends the
    // loop.
    if (end == std::wstring::npos) end = headers.size();
    const std::wstring line = headers.substr(at, end - at);
    if (line.size() >= prefix.size() && StrCmpNIW(line.c_str(), prefix.c_str(), static_cast<int>(prefix.size())) == 0) {
      return line.substr(prefix.size());
    }
    at = end + 2;
  }
  return {};
}

Record& record() {
  static Record instance;
  return instance;
}

Served request(const std::wstring& uri) { return the_view != nullptr ? the_view->serve(uri) : Served{}; }
// True means that a handler cancelled the navigation. False covers both a completed load and the
// case without a web view.
bool navigate(const std::wstring& uri, bool user_initiated, COREWEBVIEW2_NAVIGATION_KIND kind) {
  return the_view != nullptr && the_view->load(uri, user_initiated, kind);
}
bool new_window(const std::wstring& uri) { return the_view != nullptr && the_view->open(uri); }
COREWEBVIEW2_PERMISSION_STATE permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind) {
  // Without a view the answer is DEFAULT, the same as when no handler decided.
  return the_view != nullptr ? the_view->ask(uri, kind) : COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
}
void message(const std::wstring& source, const std::wstring& json) {
  if (the_view != nullptr) the_view->send(source, json);
}
// A sub-frame's message goes only to the frames a host subscribed to
// (FrameCreated); the shell subscribes to none, so this raises nothing on the
// web view itself, whatever the frame claims to be.
void frame_message(const std::wstring&, const std::wstring&) {}
void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  if (the_view != nullptr) the_view->fail(kind);
}
std::wstring source() { return the_view != nullptr ? the_view->source_ : L""; }
// Changes the address without raising any event, so a test can see how the app reacts when the
// view claims to be elsewhere.
void set_source(const std::wstring& uri) {
  if (the_view != nullptr) the_view->source_ = uri;
}

// Dispatches this thread's messages until the condition holds or the time is up, and returns
// whether it held. Posted tasks run inside this call, so it may be nested in one of them. It has
// to be called on the UI thread, since PeekMessageW sees only the calling thread's messages.
bool pump_until(const std::function<bool()>& done, DWORD timeout_ms) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  while (!done()) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit message has been taken off the queue here. It is posted again with its exit
        // code so that the app's own loop still receives it and ends.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return done();
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Checked before the deadline, so a condition met by the last messages counts as success even
    // when the time has just run out.
    if (done()) break;
    if (GetTickCount64() >= end) return false;
    // Sleeps until a message arrives, but at most 20 ms, so that a condition which changes without
    // a message is noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

std::wstring scenario() { return environment_text(L"WEBVIEW2_DOUBLE_SCENARIO", L"tests"); }

}  // namespace webview2_double

using namespace webview2_double;

// --- the loader's entry points ---

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  if (version == nullptr) return E_POINTER;
  // The same variable feeds get_BrowserVersionString, so both report one version. The value "none"
  // plays a machine without the runtime.
  const std::wstring found = environment_text(L"WEBVIEW2_DOUBLE_RUNTIME", L"146.0.3856.62");
  if (found == L"none") {
    *version = nullptr;
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  *version = task_string(found);
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateCoreWebView2EnvironmentWithOptions(PCWSTR browser_folder, PCWSTR user_data_folder,
                                             ICoreWebView2EnvironmentOptions* options,
                                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  if (done == nullptr) return E_POINTER;
  Record& r = record();
  ++r.environments;
  // Null and empty text both count as no folder given.
  r.browser_folder_given = browser_folder != nullptr && *browser_folder != L'\0';
  r.user_data_folder = read_text(user_data_folder);
  // Read twice: the same registrations must come back every time they are asked for.
  r.schemes.push_back(schemes_of(options));
  r.schemes_again.push_back(schemes_of(options));
  auto handler = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(done);
  // The call itself succeeds and the failure arrives through the handler, so the app's completion
  // path is what gets exercised.
  if (scenario() == L"environment-fails") {
    later().post([handler] { handler->Invoke(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), nullptr); });
    return S_OK;
  }
  // The scenario is posted only after the handler has returned, so it queues behind the controller
  // creation the handler asked for. The wait for the first load pumps messages from inside its own
  // task, and that lets the creation and the navigation run.
  later().post([handler] {
    auto environment = make(new Environment());
    handler->Invoke(S_OK, environment.get());
    // Once the start page has loaded, the run's scenario begins.
    later().post([] {
      pump_until([] { return record().loads_completed > 0; });
      start_scenario();
    });
  });
  return S_OK;
}
