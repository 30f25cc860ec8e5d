#pragma once
// Small COM helpers for the WebView2 backend: an owning pointer, handler
// objects made from lambdas, and task-memory strings.
#include <windows.h>
// After windows.h.
#include <objbase.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace orvane::shell::webview2 {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr& operator=(const ComPtr& o) {
    ComPtr copy(o);
    std::swap(p_, copy.p_);
    return *this;
  }
  ~ComPtr() { reset(); }
  // Takes a reference that the caller already owns.
  static ComPtr adopt(T* p) {
    ComPtr out;
    out.p_ = p;
    return out;
  }
  // Adds a reference of its own.
  static ComPtr share(T* p) {
    if (p != nullptr) p->AddRef();
    return adopt(p);
  }
  T** put() {
    reset();
    return &p_;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() {
    if (p_ != nullptr) p_->Release();
    p_ = nullptr;
  }
  template <typename U>
  ComPtr<U> query(REFIID iid) const {
    ComPtr<U> out;
    if (p_ != nullptr) p_->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
    return out;
  }

 private:
  T* p_ = nullptr;
};

// A reference-counted object implementing one interface besides IUnknown.
template <typename Interface>
class Unknown : public Interface {
 public:
  explicit Unknown(const IID& iid) : iid_(iid) {}
  virtual ~Unknown() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> count_{1};
  IID iid_;
};

// A completion or event handler whose Invoke calls `f`. No exception leaves
// it: WebView2 calls it from its own code.
template <typename Interface, typename A, typename B>
class Handler final : public Unknown<Interface> {
 public:
  Handler(const IID& iid, std::function<HRESULT(A, B)> f) : Unknown<Interface>(iid), f_(std::move(f)) {}
  HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override {
    try {
      return f_(a, b);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  std::function<HRESULT(A, B)> f_;
};

template <typename Interface, typename A, typename B>
ComPtr<Interface> handler(const IID& iid, std::function<HRESULT(A, B)> f) {
  return ComPtr<Interface>::adopt(new Handler<Interface, A, B>(iid, std::move(f)));
}

// A string for WebView2 to own (and free with CoTaskMemFree).
inline LPWSTR task_string(const std::wstring& s) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
  if (out != nullptr) std::copy(s.c_str(), s.c_str() + s.size() + 1, out);
  return out;
}

// A string WebView2 gave us, freed when this goes.
class TaskString {
 public:
  TaskString() = default;
  ~TaskString() { CoTaskMemFree(p_); }
  TaskString(const TaskString&) = delete;
  TaskString& operator=(const TaskString&) = delete;
  LPWSTR* put() { return &p_; }
  std::wstring get() const { return p_ != nullptr ? std::wstring(p_) : std::wstring(); }
  bool empty() const { return p_ == nullptr || *p_ == L'\0'; }

 private:
  LPWSTR p_ = nullptr;
};

}  // namespace orvane::shell::webview2
