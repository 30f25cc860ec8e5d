// The recording tray on Windows: a notification-area icon (Shell_NotifyIconW)
// with its menu, owned by a hidden window of the thread that shows it.
#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <functional>
#include <string>

#include "shell/tray.hpp"

namespace orvane::shell {
namespace {

using pc_capture::TrayChoice;

constexpr wchar_t kWindowClass[] = L"OrvaneRecordingTray";
constexpr wchar_t kTooltip[] = L"Orvane — PC 작업 기록 중";
constexpr UINT kIconId = 1;
// Message numbers from WM_APP to 0xBFFF are private to the application, so this one cannot meet a
// system message or a registered one such as TaskbarCreated.
constexpr UINT kCallback = WM_APP + 1;
constexpr UINT_PTR kStopItem = 1;  // "workflow-stop"
constexpr UINT_PTR kOpenItem = 2;  // "workflow-open"
constexpr int kAppIconResource = 1;

// The window holds a raw pointer to this object, so the object must outlive it; the destructor
// sees to that. Call show and hide on one thread that also pumps messages: DestroyWindow works
// only on the thread that created the window.
class Win32RecordingTray final : public pc_capture::RecordingTray {
 public:
  ~Win32RecordingTray() override { hide(); }

  bool show(std::function<void(TrayChoice)> on_choice) override {
    hide();
    on_choice_ = std::move(on_choice);
    if (!register_class()) return false;
    // A real top-level window, never made visible: the TaskbarCreated broadcast does not reach
    // message-only windows.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"Orvane", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) return false;
    taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
    if (!add_icon()) {
      DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    return true;
  }

  // Does nothing when no window exists, so show and the destructor can call it at any time. The
  // icon goes first because it is identified by the window handle.
  void hide() override {
    if (window_ == nullptr) return;
    NOTIFYICONDATAW data = icon_data();
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(window_);
    window_ = nullptr;
  }

 private:
  static bool register_class() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32RecordingTray::procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    // The class stays registered after hide, so a later show finds it already there, which counts
    // as success.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }

  NOTIFYICONDATAW icon_data() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    return data;
  }

  bool add_icon() {
    NOTIFYICONDATAW data = icon_data();
    // Under version 4 the shell suppresses the standard tooltip unless NIF_SHOWTIP is set.
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = kCallback;
    // The executable's own icon, as the window has it.
    data.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconResource));
    if (data.hIcon == nullptr) data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcsncpy_s(data.szTip, kTooltip, _TRUNCATE);
    if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
    // The version belongs to the icon just added, so it is set again after each NIM_ADD.
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
  }

  void show_menu() {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendMenuW(menu, MF_STRING, kStopItem, L"다 했어요");
    AppendMenuW(menu, MF_STRING, kOpenItem, L"Orvane 열기");
    POINT at{};
    GetCursorPos(&at);
    // Without this the menu does not close when the user clicks elsewhere.
    SetForegroundWindow(window_);
    // Returns once the menu has closed. The chosen item arrives later as WM_COMMAND, which
    // procedure hands to choose; dismissing the menu sends no command.
    TrackPopupMenuEx(menu, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, at.x, at.y, window_, nullptr);
    // An empty message makes the thread switch tasks, without which the next menu may close at
    // once.
    PostMessageW(window_, WM_NULL, 0, 0);
    DestroyMenu(menu);
  }

  void choose(UINT_PTR item) {
    if (!on_choice_) return;
    if (item == kStopItem) on_choice_(TrayChoice::Stop);
    if (item == kOpenItem) on_choice_(TrayChoice::Open);
  }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      // Messages sent before WM_NCCREATE find no pointer and get the default handling.
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32RecordingTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    // No exception may leave a window procedure.
    try {
      if (message == kCallback) {
        const UINT event = LOWORD(l);
        if (event == WM_CONTEXTMENU || event == NIN_SELECT || event == NIN_KEYSELECT || event == WM_RBUTTONUP ||
            event == WM_LBUTTONUP) {
          self->show_menu();
        }
        return 0;
      }
      if (message == WM_COMMAND && HIWORD(w) == 0) {
        self->choose(LOWORD(w));
        return 0;
      }
      // taskbar_created_ is 0 until registered, and show_menu posts WM_NULL, which is also 0; the
      // second test keeps that from adding the icon again.
      if (message == self->taskbar_created_ && message != 0) {
        self->add_icon();  // the notification area came back (the shell restarted)
        return 0;
      }
    } catch (...) {
      return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }

  std::function<void(TrayChoice)> on_choice_;
  HWND window_ = nullptr;
  UINT taskbar_created_ = 0;
};

}  // namespace

std::unique_ptr<pc_capture::RecordingTray> make_recording_tray() { return std::make_unique<Win32RecordingTray>(); }

}  // namespace orvane::shell
