// Windows, monitors and pictures through User32, DWM and GDI; the pointer
// through a low-level mouse hook, so that no press falls between two samples.
#include <windows.h>
// After windows.h.
#include <dwmapi.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/capture.hpp"
#include "platform/win32/app_names.win32.hpp"
#include "platform/win32/text.win32.hpp"
#include "platform/win32/window_rules.win32.hpp"

#ifndef PW_RENDERFULLCONTENT
#define PW_RENDERFULLCONTENT 0x00000002
#endif

namespace orvane::platform {
namespace win32 {
namespace {

HWND to_hwnd(std::uint64_t handle) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)); }

std::wstring class_of(HWND w) {
  wchar_t name[256] = {};
  const int n = GetClassNameW(w, name, 256);
  return n > 0 ? std::wstring(name, static_cast<std::size_t>(n)) : std::wstring();
}

std::optional<std::wstring> title_of(HWND w) {
  SetLastError(ERROR_SUCCESS);
  const int length = GetWindowTextLengthW(w);
  if (length == 0) {
    return GetLastError() == ERROR_SUCCESS ? std::optional<std::wstring>(L"") : std::nullopt;
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int n = GetWindowTextW(w, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

bool is_cloaked(HWND w) {
  DWORD cloaked = 0;
  // Where the attribute cannot be read, the window counts as not cloaked.
  return SUCCEEDED(DwmGetWindowAttribute(w, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) && cloaked != 0;
}

// The visible frame: DWM's bounds without the invisible resize borders; the
// window rectangle where DWM cannot tell.
std::optional<RECT> frame_rect(HWND w) {
  RECT r{};
  if (SUCCEEDED(DwmGetWindowAttribute(w, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r))) return r;
  if (GetWindowRect(w, &r)) return r;
  return std::nullopt;
}

Frame to_frame(const RECT& r) {
  return Frame{r.left, r.top, static_cast<std::uint32_t>(std::max<LONG>(0, r.right - r.left)),
               static_cast<std::uint32_t>(std::max<LONG>(0, r.bottom - r.top))};
}

// GDI's top-down BGRA as our RGBA, fully opaque.
Picture from_bgra(const std::uint8_t* bits, int width, int height, int stride_pixels, int x0, int y0) {
  Picture p;
  p.width = static_cast<std::uint32_t>(width);
  p.height = static_cast<std::uint32_t>(height);
  p.rgba.resize(std::size_t{p.width} * p.height * 4);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = bits + (std::size_t(y + y0) * stride_pixels + x0) * 4;
    std::uint8_t* dst = p.rgba.data() + std::size_t(y) * width * 4;
    for (int x = 0; x < width; ++x, src += 4, dst += 4) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = 255;
    }
  }
  return p;
}

// A 32-bit top-down bitmap selected into a memory DC for the lifetime of this object.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint8_t*>(bits);
    if (dc_ == nullptr || bitmap_ == nullptr || bits_ == nullptr) {
      release();
      throw CaptureError("그림을 담을 자리를 만들지 못했어요: " + system_text(GetLastError()));
    }
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() { release(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  const std::uint8_t* bits() const {
    GdiFlush();
    return bits_;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release() {
    if (dc_ != nullptr && previous_ != nullptr) SelectObject(dc_, previous_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
  }
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint8_t* bits_ = nullptr;
};

bool copy_from_screen(HDC target, int x, int y, int width, int height) {
  HDC screen = GetDC(nullptr);
  const bool ok = BitBlt(target, 0, 0, width, height, screen, x, y, SRCCOPY | CAPTUREBLT) != 0;
  ReleaseDC(nullptr, screen);
  return ok;
}

// --- pointer ---

// Left presses as the low-level hook saw them, with where they happened.
struct HookedPresses {
  std::mutex mutex;
  std::vector<PointerPress> presses;
};

// The hook procedure has no context argument; it runs on the thread that
// installed it, so that thread's source is found here.
thread_local HookedPresses* hooked_presses = nullptr;

LRESULT CALLBACK on_low_level_mouse(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && message == WM_LBUTTONDOWN && hooked_presses != nullptr) {
    const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
    PointerPress press;
    press.x = info->pt.x;
    press.y = info->pt.y;
    try {
      std::lock_guard lock(hooked_presses->mutex);
      hooked_presses->presses.push_back(std::move(press));
    } catch (...) {
      // Out of memory: this press is lost, the hook goes on.
    }
  }
  return CallNextHookEx(nullptr, code, message, data);
}

class HookedPointer final : public PointerSource {
 public:
  HookedPointer() {
    std::promise<DWORD> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, ready = std::move(ready)]() mutable {
      hooked_presses = &presses_;
      MSG msg;
      PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue exists from here
      HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, on_low_level_mouse, GetModuleHandleW(nullptr), 0);
      ready.set_value(GetCurrentThreadId());
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      }
      if (hook != nullptr) UnhookWindowsHookEx(hook);
      hooked_presses = nullptr;
    });
    thread_id_ = started.get();
  }
  ~HookedPointer() override {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }

  // Every press the hook saw since the previous sample, each once; the
  // recorder finds the window at each press position.
  std::optional<PointerSample> sample() override {
    POINT at{};
    if (!GetCursorPos(&at)) return std::nullopt;
    PointerSample s;
    s.left_pressed = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    s.x = at.x;
    s.y = at.y;
    s.reports_presses = true;
    std::lock_guard lock(presses_.mutex);
    s.presses.swap(presses_.presses);
    return s;
  }

 private:
  HookedPresses presses_;
  std::thread thread_;
  DWORD thread_id_ = 0;
};

// --- the facility ---

class Win32Capture final : public CaptureFacility {
 public:
  std::vector<WindowInfo> windows() override {
    std::vector<HWND> handles;
    if (!EnumWindows(
            [](HWND w, LPARAM list) -> BOOL {
              reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&handles))) {
      throw CaptureError("창 목록을 읽지 못했어요: " + system_text(GetLastError()));
    }
    const HWND foreground = GetForegroundWindow();
    std::vector<WindowInfo> out;
    for (HWND w : handles) {
      if (!IsWindow(w)) continue;
      const auto frame = frame_rect(w);
      const auto title = title_of(w);
      WindowTraits traits;
      traits.visible = IsWindowVisible(w) != 0;
      traits.class_name = class_of(w);
      traits.cloaked = is_cloaked(w);
      traits.tool_window = (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
      traits.title = title.value_or(L"");
      if (frame) {
        traits.frame_width = frame->right - frame->left;
        traits.frame_height = frame->bottom - frame->top;
      }
      if (!is_enumerated(traits)) continue;
      WindowInfo info;
      info.handle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(w));
      DWORD pid = 0;
      if (GetWindowThreadProcessId(w, &pid) != 0) info.process_id = pid;
      if (info.process_id) info.app = app_name(*info.process_id);
      if (title) info.title = narrow_lossy(*title);
      if (frame) info.frame = to_frame(*frame);
      info.minimized = IsIconic(w) != 0;
      info.focused = w == foreground;
      out.push_back(std::move(info));
    }
    return out;
  }

  Picture window_picture(std::uint64_t handle) override {
    const HWND w = to_hwnd(handle);
    RECT outer{};
    if (!IsWindow(w) || !GetWindowRect(w, &outer))
      throw CaptureError("창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.");
    const RECT frame = frame_rect(w).value_or(outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    if (width <= 0 || height <= 0) return Picture{};
    Canvas canvas(width, height);
    // The window draws itself, also where others cover it; a window that
    // will not is copied from the screen as it is shown.
    if (!PrintWindow(w, canvas.dc(), PW_RENDERFULLCONTENT) && !PrintWindow(w, canvas.dc(), 0) &&
        !copy_from_screen(canvas.dc(), outer.left, outer.top, width, height)) {
      throw CaptureError("창을 찍지 못했어요: " + system_text(GetLastError()));
    }
    // Only the visible frame, without the invisible borders around it.
    const int x0 = std::clamp<int>(frame.left - outer.left, 0, width);
    const int y0 = std::clamp<int>(frame.top - outer.top, 0, height);
    const int x1 = std::clamp<int>(frame.right - outer.left, x0, width);
    const int y1 = std::clamp<int>(frame.bottom - outer.top, y0, height);
    return from_bgra(canvas.bits(), x1 - x0, y1 - y0, width, x0, y0);
  }

  std::vector<MonitorInfo> monitors() override {
    std::vector<MonitorInfo> out;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
          MONITORINFOEXW info{};
          info.cbSize = sizeof info;
          if (!GetMonitorInfoW(monitor, &info)) return TRUE;
          reinterpret_cast<std::vector<MonitorInfo>*>(list)->push_back(MonitorInfo{
              narrow_lossy(info.szDevice), to_frame(info.rcMonitor), (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
  }

  Picture monitor_picture(const MonitorInfo& monitor) override {
    const int width = static_cast<int>(monitor.area.width);
    const int height = static_cast<int>(monitor.area.height);
    if (width <= 0 || height <= 0) return Picture{};
    Canvas canvas(width, height);
    if (!copy_from_screen(canvas.dc(), monitor.area.x, monitor.area.y, width, height)) {
      throw CaptureError("화면을 찍지 못했어요: " + system_text(GetLastError()));
    }
    return from_bgra(canvas.bits(), width, height, width, 0, 0);
  }

  std::unique_ptr<PointerSource> open_pointer() override { return std::make_unique<HookedPointer>(); }

 private:
  // Version information is read once per executable.
  std::optional<std::string> app_name(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return std::nullopt;
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    const bool ok = QueryFullProcessImageNameW(process, 0, path.data(), &size) != 0;
    CloseHandle(process);
    if (!ok) return std::nullopt;
    path.resize(size);
    std::lock_guard lock(names_mutex_);
    auto it = names_.find(path);
    if (it == names_.end()) it = names_.emplace(path, app_name_of_executable(path)).first;
    return it->second.empty() ? std::nullopt : std::optional<std::string>(it->second);
  }

  std::mutex names_mutex_;
  std::map<std::wstring, std::string> names_;
};

}  // namespace
}  // namespace win32

// Coordinates in physical pixels on every monitor, whatever its scale.
void prepare_capture_threads() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    if (auto set = reinterpret_cast<SetContext>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))) {
      if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
    }
  }
  SetProcessDPIAware();
}

std::unique_ptr<CaptureFacility> make_system_capture_facility() { return std::make_unique<win32::Win32Capture>(); }

std::string platform_name() { return "windows"; }

}  // namespace orvane::platform
