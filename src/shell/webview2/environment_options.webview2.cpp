/*
 * Builds the COM options object that WebView2 reads while it creates its environment. The factory
 * at the end returns an options object that owns a single scheme registration from construction
 * on. The runtime gets at that registration by querying for the fourth options interface and
 * asking for the custom schemes. Getters give fixed answers and setters report success without
 * storing anything. Strings and arrays handed out are task memory that the caller frees.
 */
#include "shell/webview2/environment_options.webview2.hpp"

#include <string>
#include <vector>

#include "shell/navigation_policy.hpp"

namespace orvane::shell::webview2 {
namespace {

// Widens byte by byte, which is right for ASCII only: a multi-byte UTF-8 character would turn into
// several wrong ones.
std::wstring wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

class SchemeRegistration final : public Unknown<ICoreWebView2CustomSchemeRegistration> {
 public:
  SchemeRegistration() : Unknown(IID_ICoreWebView2CustomSchemeRegistration) {}
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
    *name = task_string(wide(kScheme));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override {
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return S_OK; }
  // Only our own origin may request it.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    *origins = static_cast<LPWSTR*>(CoTaskMemAlloc(sizeof(LPWSTR)));
    // The array and the string inside it are separate allocations, and both pass to the caller.
    if (*origins == nullptr) return E_OUTOFMEMORY;
    (*origins)[0] = task_string(wide(kOrigin));
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override {
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return S_OK; }
};

// Both bases derive from IUnknown, so the object holds two IUnknown parts; the single set of
// reference methods here overrides both and keeps one shared count.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions, public ICoreWebView2EnvironmentOptions4 {
 public:
  EnvironmentOptions() { scheme_ = ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(new SchemeRegistration()); }
  virtual ~EnvironmentOptions() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // COM identity requires the same pointer for every IUnknown query, so it is pinned to the
    // first base; a bare cast to IUnknown would be ambiguous.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions4)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // The pointer handed out carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return text(L"", value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return text(L"ko-KR", value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override { return text(L"", value); }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    *allow = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32* count,
                                                         ICoreWebView2CustomSchemeRegistration*** out) override {
    *out = static_cast<ICoreWebView2CustomSchemeRegistration**>(CoTaskMemAlloc(sizeof(void*)));
    if (*out == nullptr) return E_OUTOFMEMORY;
    // The array slot carries a reference of its own for the caller to release; without this call
    // that release would eat into the one scheme_ holds.
    scheme_->AddRef();
    (*out)[0] = scheme_.get();
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
    return S_OK;
  }

 private:
  static HRESULT text(const wchar_t* s, LPWSTR* value) {
    *value = task_string(s);
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  // Starts at one for the creator, the reference that make_environment_options passes to adopt.
  std::atomic<ULONG> count_{1};
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme_;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options() {
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions());
}

}  // namespace orvane::shell::webview2
