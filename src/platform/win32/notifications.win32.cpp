// Notifications on Windows: a balloon of the app's own notification-area
// icon (which the system shows as a toast on current Windows), and the count
// badge as the taskbar button's overlay with the icon's tooltip. A click on
// the balloon reports the tag of the notification it showed.
#include <windows.h>
// After windows.h.
#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/notice_text.hpp"
#include "platform/notifier.hpp"
#include "platform/process_id.hpp"
#include "platform/win32/text.win32.hpp"

namespace orvane::platform {
namespace {

constexpr wchar_t kWindowClass[] = L"OrvaneNotifications";
// main_window() finds the app's window by this name, so it must equal the class that window is
// registered with.
constexpr wchar_t kMainWindowClass[] = L"OrvaneMainWindow";
constexpr UINT kIconId = 1;
// The message the shell sends to our window for icon events; the range from WM_APP up is free for
// an application's own use.
constexpr UINT kCallback = WM_APP + 2;
constexpr int kAppIconResource = 1;
constexpr int kBadgeSize = 16;

struct ComRelease {
  void operator()(IUnknown* p) const { p->Release(); }
};
struct IconDestroy {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;

// At most `room` UTF-16 units including the terminator, cut on a character.
void copy_clipped(wchar_t* target, std::size_t room, const std::string& utf8) {
  // Clips by code points first, then by UTF-16 units, since a character such as an emoji takes
  // two. `room` must be at least 2.
  std::wstring wide = win32::widen(clip_text(utf8, room - 1));
  if (wide.size() > room - 1) {
    // Keeps one unit for the ellipsis and one for the terminator. With room 64, "a" and 62 emoji
    // are 125 units: the cut at 62 splits a pair, its lone high half is dropped, and 61 units plus
    // "…" remain.
    wide.resize(room - 2);
    if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
    wide.push_back(L'…');
  }
  std::copy(wide.begin(), wide.end(), target);
  target[wide.size()] = L'\0';
}

// The window of ours the taskbar shows a button for.
HWND main_window() {
  struct Search {
    DWORD pid;
    HWND found;
  } search{static_cast<DWORD>(current_process_id()), nullptr};
  // EnumWindows() returns only after the last callback, so passing the address of a local is fine.
  // Returning FALSE ends the search at the first match.
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // The process id is compared too, as another running instance has windows of the same
        // class.
        if (pid != s->pid || std::wstring_view(name) != kMainWindowClass) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A round red badge with the count in white; null when it cannot be drawn.
HICON badge_icon(const std::string& label) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kBadgeSize;
  // A negative height puts the top row first, so pixels[y * kBadgeSize + x] counts from the top
  // left.
  info.bmiHeader.biHeight = -kBadgeSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  const double r = kBadgeSize / 2.0;
  for (int y = 0; y < kBadgeSize; ++y) {
    for (int x = 0; x < kBadgeSize; ++x) {
      // Distance from the pixel's centre to the disc's centre; the last unit before the rim fades
      // out. Pixel (8, 8) is fully covered, (0, 0) not at all, and (0, 5) lies 7.91 away, which
      // gives an alpha of 24.
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
      const double cover = std::clamp(r - d, 0.0, 1.0);
      const auto a = static_cast<std::uint32_t>(cover * 255);
      // Premultiplied BGRA: a red of (220, 38, 38).
      pixels[y * kBadgeSize + x] = (a << 24) | ((220 * a / 255) << 16) | ((38 * a / 255) << 8) | (38 * a / 255);
    }
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  // Three characters ("99+") need the smaller font to fit. Antialiasing must stay off: the loop
  // below recognises text by its exact white, and blended edge pixels would keep an alpha of 0.
  HFONT font = CreateFontW(label.size() > 2 ? -8 : -11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT box{0, 0, kBadgeSize, kBadgeSize};
  std::wstring text = win32::widen(label);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // A font or bitmap has to be selected out of the device context before it is deleted or used for
  // an icon, so the old ones go back first.
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteDC(dc);
  // GDI clears the alpha of what it draws: white text pixels inside the disc become opaque again.
  for (int i = 0; i < kBadgeSize * kBadgeSize; ++i) {
    if ((pixels[i] & 0x00FFFFFF) == 0x00FFFFFF) pixels[i] |= 0xFF000000;
  }
  HBITMAP mask = CreateBitmap(kBadgeSize, kBadgeSize, 1, 1, nullptr);
  ICONINFO icon{TRUE, 0, 0, mask, colour};
  // The icon gets copies of both bitmaps, so they are deleted here even if it fails. The caller
  // owns the icon and must destroy it.
  HICON result = CreateIconIndirect(&icon);
  DeleteObject(mask);
  DeleteObject(colour);
  return result;
}

class Win32Notifier final : public Notifier {
 public:
  // The icon goes before its window, because the shell identifies it by that window's handle.
  ~Win32Notifier() override {
    if (window_ != nullptr) {
      NOTIFYICONDATAW data = icon_data();
      Shell_NotifyIconW(NIM_DELETE, &data);
      DestroyWindow(window_);
    }
  }

  // The icon is created on the first call; if that fails, the notice is dropped and the next call
  // tries again. NIF_INFO alone leaves picture and tooltip as they are.
  void show(const Notice& notice) override {
    if (!ensure_icon()) return;
    NOTIFYICONDATAW data = icon_data();
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
    data.hBalloonIcon = app_icon();
    copy_clipped(data.szInfoTitle, std::size(data.szInfoTitle), notice.title);
    // An empty text would take the balloon down instead of showing one, so a title without a body
    // gets a space.
    copy_clipped(data.szInfo, std::size(data.szInfo), notice.body.empty() ? " " : notice.body);
    // One balloon at a time: a newer one takes the place of the last, so the room's shows once.
    if (Shell_NotifyIconW(NIM_MODIFY, &data)) shown_tag_ = notice.tag;
  }

  void set_badge(std::uint32_t count) override {
    // Kept even when there is no icon yet: add_icon() later builds its tooltip from it.
    count_ = count;
    if (window_ != nullptr) update_tip();
    HWND main = main_window();
    if (main == nullptr || !taskbar()) return;
    // A null icon removes the overlay, which is how a count of 0 clears the badge.
    Icon badge(count > 0 ? badge_icon(badge_label(count)) : nullptr);
    // The description for screen readers gives the exact number: for 120 the picture shows "99+"
    // and this text says 120.
    const std::wstring label = count > 0 ? L"읽지 않은 알림 " + std::to_wstring(count) + L"건" : L"";
    // The taskbar keeps its own copy of the picture.
    taskbar_->SetOverlayIcon(main, badge.get(), label.c_str());
  }

  void on_click(std::function<void(const NoticeClick&)> handler) override { on_click_ = std::move(handler); }

 private:
  // Icons from LoadIconW() are shared and must not be destroyed, so this returns a plain handle
  // and not an Icon.
  static HICON app_icon() {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconResource));
    return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
  }

  // Window and id together name the icon to the shell, so each call about it has to start from
  // this same pair.
  NOTIFYICONDATAW icon_data() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    return data;
  }

  // Stored only after HrInit() succeeded, so a failure is tried again on the next call. COM must
  // already be initialised on this thread.
  bool taskbar() {
    if (taskbar_) return true;
    ITaskbarList3* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made)))) return false;
    std::unique_ptr<ITaskbarList3, ComRelease> list(made);
    if (FAILED(list->HrInit())) return false;
    taskbar_ = std::move(list);
    return true;
  }

  void update_tip() {
    NOTIFYICONDATAW data = icon_data();
    // Under version 4 the shell hides the standard tooltip unless NIF_SHOWTIP is set.
    data.uFlags = NIF_TIP | NIF_SHOWTIP;
    const std::string tip = count_ > 0 ? "Orvane · 새 알림 " + badge_label(count_) + "건" : "Orvane";
    copy_clipped(data.szTip, std::size(data.szTip), tip);
    Shell_NotifyIconW(NIM_MODIFY, &data);
  }

  bool ensure_icon() {
    if (window_ != nullptr) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Notifier::procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    // The class stays registered after its window is gone, so a second attempt finds it there,
    // which is no failure.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    // A hidden top-level window and not a message-only one, since those don't receive the
    // broadcast "TaskbarCreated". `this` reaches procedure() through WM_NCCREATE.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"Orvane", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) return false;
    taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
    if (!add_icon()) {
      DestroyWindow(window_);
      // Back to null, because a non-null window_ tells the other methods that the icon was set up.
      window_ = nullptr;
      return false;
    }
    return true;
  }

  // Also runs when the shell restarts and has lost the icon, so version and tooltip are set anew
  // each time.
  bool add_icon() {
    NOTIFYICONDATAW data = icon_data();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = kCallback;
    data.hIcon = app_icon();
    copy_clipped(data.szTip, std::size(data.szTip), "Orvane");
    if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
    // Version 4 puts the event in the low word of lParam, where procedure() reads it.
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    update_tip();
    return true;
  }

  void clicked() {
    // The tag is empty until a balloon was shown; the activation token stays empty here.
    if (on_click_ && !shown_tag_.empty()) on_click_({shown_tag_, {}});
  }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    // Messages that arrive before WM_NCCREATE find no object yet and get the default handling.
    // WM_NCCREATE itself also ends in DefWindowProcW(), whose result lets the creation go on.
    auto* self = reinterpret_cast<Win32Notifier*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    // No exception may leave a window procedure.
    try {
      if (message == kCallback) {
        const UINT event = LOWORD(l);
        // The balloon, or the icon itself while it is the newest news.
        if (event == NIN_BALLOONUSERCLICK || event == NIN_SELECT || event == NIN_KEYSELECT) self->clicked();
        return 0;
      }
      // taskbar_created_ is 0 until the message is registered, and message 0 (WM_NULL) must not
      // match it then.
      if (message == self->taskbar_created_ && message != 0) {
        self->add_icon();  // the notification area came back (the shell restarted)
        return 0;
      }
    } catch (...) {
      return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }

  HWND window_ = nullptr;
  UINT taskbar_created_ = 0;
  std::unique_ptr<ITaskbarList3, ComRelease> taskbar_;
  std::uint32_t count_ = 0;
  // Tag of the last balloon the shell accepted; a failed show() leaves it unchanged.
  std::string shown_tag_;
  std::function<void(const NoticeClick&)> on_click_;
};

}  // namespace

std::unique_ptr<Notifier> make_system_notifier() { return std::make_unique<Win32Notifier>(); }

}  // namespace orvane::platform
