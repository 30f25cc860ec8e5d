// The X11 backend of the capture facility: windows from the window manager's
// client list, pictures through the Composite extension (so covered windows
// come out whole), monitors from RandR and the pointer with XInput 2 presses.
#include "platform/capture.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/environment.hpp"
#include "platform/freedesktop/app_names.freedesktop.hpp"
#include "platform/x11/connection.x11.hpp"

namespace orvane::platform {
namespace x11 {
namespace {

constexpr auto kAppIndexLifetime = std::chrono::seconds(30);

std::string file_name_of(const std::filesystem::path& p) { return p.filename().string(); }

// Executable names of a process: the binary, then the kernel's short name.
std::vector<std::string> program_names(std::uint32_t pid) {
  std::vector<std::string> names;
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink(proc / "exe", ec);
  if (!ec && !exe.empty()) {
    std::string name = file_name_of(exe);
    // A replaced binary reads "name (deleted)".
    if (name.ends_with(" (deleted)")) name.resize(name.size() - 10);
    if (!name.empty()) names.push_back(name);
  }
  std::ifstream comm(proc / "comm");
  std::string short_name;
  if (std::getline(comm, short_name) && !short_name.empty() &&
      std::find(names.begin(), names.end(), short_name) == names.end()) {
    names.push_back(short_name);
  }
  return names;
}

struct ChannelShift {
  int shift = 0;
  int bits = 0;
};

ChannelShift channel(unsigned long mask) {
  if (mask == 0) return {};
  return {std::countr_zero(mask), std::popcount(mask)};
}

std::uint8_t to_byte(unsigned long pixel, ChannelShift c) {
  if (c.bits == 0) return 0;
  const unsigned long v = (pixel >> c.shift) & ((1ul << c.bits) - 1);
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  return static_cast<std::uint8_t>(v * 255 / ((1ul << c.bits) - 1));
}

// Converts a ZPixmap image of a TrueColor drawable to RGBA.
Picture to_rgba(XImage* image, const Visual* visual, int depth) {
  Picture out;
  out.width = static_cast<std::uint32_t>(image->width);
  out.height = static_cast<std::uint32_t>(image->height);
  out.rgba.resize(std::size_t{out.width} * out.height * 4);
  unsigned long rm = visual ? visual->red_mask : 0;
  unsigned long gm = visual ? visual->green_mask : 0;
  unsigned long bm = visual ? visual->blue_mask : 0;
  if (rm == 0 || gm == 0 || bm == 0) {
    rm = 0xff0000;
    gm = 0x00ff00;
    bm = 0x0000ff;
  }
  const ChannelShift r = channel(rm), g = channel(gm), b = channel(bm);
  const bool has_alpha = depth == 32;
  const ChannelShift a = channel(has_alpha ? ~(rm | gm | bm) & 0xffffffffUL : 0);
  std::uint8_t* dst = out.rgba.data();
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      *dst++ = to_byte(p, r);
      *dst++ = to_byte(p, g);
      *dst++ = to_byte(p, b);
      *dst++ = has_alpha ? to_byte(p, a) : 255;
    }
  }
  return out;
}

std::string failure_text(const char* what, Connection& c, int code) {
  std::string text = what;
  if (code != 0) text += " (" + c.error_text(code) + ")";
  return text;
}

struct WindowGeometry {
  Window top = None;  // the child of the root that holds the window (the manager's frame)
  XWindowAttributes top_attributes{};
  Frame frame;  // visible frame in screen pixels
};

class X11Capture final : public CaptureFacility {
 public:
  X11Capture() {
    try {
      keeper_.emplace();
      int event_base = 0, error_base = 0;
      composite_ = XCompositeQueryExtension(keeper_->display(), &event_base, &error_base) != 0;
      if (composite_) {
        // Keep every top-level window's contents off screen for as long as we
        // run, so a covered window can be read whole.
        XCompositeRedirectSubwindows(keeper_->display(), keeper_->root(), CompositeRedirectAutomatic);
        keeper_->sync_error();
      }
    } catch (const CaptureError&) {
      // No display now: every request reports it when it is made.
    }
  }

  std::vector<WindowInfo> windows() override {
    Connection c;
    const auto apps = app_index();
    const Window root = c.root();
    std::vector<Window> order;
    if (auto list = c.cardinals(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
      order.assign(list->rbegin(), list->rend());
    } else if (auto plain = c.cardinals(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
      order.assign(plain->rbegin(), plain->rend());
    } else {
      order = unmanaged_top_windows(c);
    }
    const auto active = c.cardinals(root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    const Window focused = active && !active->empty() ? (*active)[0] : None;
    const Atom desktop_type = c.atom("_NET_WM_WINDOW_TYPE_DESKTOP");

    std::vector<WindowInfo> out;
    for (const Window w : order) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(c.display(), w, &attributes) == 0 || attributes.c_class != InputOutput) continue;
      if (auto types = c.cardinals(w, "_NET_WM_WINDOW_TYPE", XA_ATOM);
          types && std::find(types->begin(), types->end(), desktop_type) != types->end()) {
        continue;
      }
      WindowInfo info;
      info.handle = w;
      if (auto pid = c.cardinals(w, "_NET_WM_PID", XA_CARDINAL); pid && !pid->empty()) {
        info.process_id = static_cast<std::uint32_t>((*pid)[0]);
      }
      info.app = app_name(c, *apps, w, info.process_id);
      info.title = c.utf8_property(w, "_NET_WM_NAME");
      if (!info.title) info.title = c.wm_name(w);
      if (auto g = geometry(c, w)) info.frame = g->frame;
      info.minimized = is_minimized(c, w);
      if (active) info.focused = w == focused;
      out.push_back(std::move(info));
    }
    return out;
  }

  Picture window_picture(std::uint64_t handle) override {
    Connection c;
    const auto w = static_cast<Window>(handle);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(c.display(), w, &attributes) == 0) {
      throw CaptureError("창이 닫혀서 찍지 못했어요.");
    }
    if (attributes.map_state != IsViewable) {
      throw CaptureError("창이 최소화되었거나 다른 작업 공간에 있어서 찍지 못했어요.");
    }
    const auto g = geometry(c, w);
    if (!g) throw CaptureError("창의 위치와 크기를 읽지 못했어요.");
    // The frame window's position in the root, and the visible frame inside it.
    int top_x = 0, top_y = 0;
    Window child = None;
    XTranslateCoordinates(c.display(), g->top, c.root(), 0, 0, &top_x, &top_y, &child);
    int cx = std::max(0, g->frame.x - top_x);
    int cy = std::max(0, g->frame.y - top_y);
    const int cw = std::min<int>(static_cast<int>(g->frame.width), g->top_attributes.width - cx);
    const int ch = std::min<int>(static_cast<int>(g->frame.height), g->top_attributes.height - cy);
    if (cw <= 0 || ch <= 0) return {};

    c.sync_error();
    XImage* image = nullptr;
    Pixmap pixmap = None;
    if (composite_) {
      pixmap = XCompositeNameWindowPixmap(c.display(), g->top);
      if (c.sync_error() != 0) pixmap = None;
    }
    if (pixmap != None) {
      image = XGetImage(c.display(), pixmap, cx, cy, cw, ch, AllPlanes, ZPixmap);
    } else {
      // Without Composite only what is on screen can be read.
      image = XGetImage(c.display(), g->top, cx, cy, cw, ch, AllPlanes, ZPixmap);
    }
    const int code = c.sync_error();
    if (pixmap != None) XFreePixmap(c.display(), pixmap);
    if (image == nullptr) throw CaptureError(failure_text("창 그림을 가져오지 못했어요.", c, code));
    Picture picture = to_rgba(image, g->top_attributes.visual, g->top_attributes.depth);
    XDestroyImage(image);
    return picture;
  }

  std::vector<MonitorInfo> monitors() override {
    Connection c;
    std::vector<MonitorInfo> out;
    int event_base = 0, error_base = 0;
    if (XRRQueryExtension(c.display(), &event_base, &error_base) != 0) {
      int count = 0;
      XRRMonitorInfo* list = XRRGetMonitors(c.display(), c.root(), True, &count);
      for (int i = 0; list != nullptr && i < count; ++i) {
        MonitorInfo m;
        if (char* name = list[i].name != None ? XGetAtomName(c.display(), list[i].name) : nullptr) {
          m.name = name;
          XFree(name);
        }
        m.area = Frame{list[i].x, list[i].y, static_cast<std::uint32_t>(std::max(0, list[i].width)),
                       static_cast<std::uint32_t>(std::max(0, list[i].height))};
        m.primary = list[i].primary != 0;
        out.push_back(std::move(m));
      }
      if (list != nullptr) XRRFreeMonitors(list);
    }
    if (out.empty()) {
      // A screen without monitor information is one monitor.
      Screen* screen = DefaultScreenOfDisplay(c.display());
      out.push_back(MonitorInfo{"screen",
                                Frame{0, 0, static_cast<std::uint32_t>(WidthOfScreen(screen)),
                                      static_cast<std::uint32_t>(HeightOfScreen(screen))},
                                true});
    }
    return out;
  }

  Picture monitor_picture(const MonitorInfo& monitor) override {
    Connection c;
    if (monitor.area.width == 0 || monitor.area.height == 0) return {};
    c.sync_error();
    XImage* image = XGetImage(c.display(), c.root(), monitor.area.x, monitor.area.y, monitor.area.width,
                              monitor.area.height, AllPlanes, ZPixmap);
    const int code = c.sync_error();
    if (image == nullptr) throw CaptureError(failure_text("화면 그림을 가져오지 못했어요.", c, code));
    XWindowAttributes root{};
    XGetWindowAttributes(c.display(), c.root(), &root);
    Picture picture = to_rgba(image, root.visual, root.depth);
    XDestroyImage(image);
    return picture;
  }

  std::unique_ptr<PointerSource> open_pointer() override;

 private:
  std::shared_ptr<const freedesktop::AppNameIndex> app_index() {
    std::lock_guard lock(apps_mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (!apps_ || now - apps_loaded_ > kAppIndexLifetime) {
      apps_ = std::make_shared<const freedesktop::AppNameIndex>(
          freedesktop::AppNameIndex::load(freedesktop::application_dirs(SystemEnvironment())));
      apps_loaded_ = now;
    }
    return apps_;
  }

  static std::optional<std::string> app_name(Connection& c, const freedesktop::AppNameIndex& apps, Window w,
                                             std::optional<std::uint32_t> pid) {
    freedesktop::ProgramKeys keys;
    XClassHint hint{};
    if (XGetClassHint(c.display(), w, &hint) != 0) {
      if (hint.res_name != nullptr) keys.wm_instance = hint.res_name;
      if (hint.res_class != nullptr) keys.wm_class = hint.res_class;
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
    }
    if (pid) keys.programs = program_names(*pid);
    if (keys.programs.empty() && keys.wm_class.empty() && keys.wm_instance.empty()) return std::nullopt;
    return freedesktop::application_name(apps, keys);
  }

  static std::optional<bool> is_minimized(Connection& c, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(c.display(), w, c.atom("_NET_WM_STATE"), 0, 1024, False, XA_ATOM, &type,
                                          &format, &count, &after, &data);
    if (status != Success) return std::nullopt;
    bool hidden = false;
    if (type == XA_ATOM && format == 32 && data != nullptr) {
      const auto* atoms = reinterpret_cast<const unsigned long*>(data);
      const Atom want = c.atom("_NET_WM_STATE_HIDDEN");
      hidden = std::find(atoms, atoms + count, want) != atoms + count;
    }
    if (data != nullptr) XFree(data);
    // Managers without the EWMH state still say so in the ICCCM one.
    if (auto icccm = c.cardinals(w, "WM_STATE", c.atom("WM_STATE")); icccm && !icccm->empty()) {
      hidden = hidden || (*icccm)[0] == IconicState;
    }
    return hidden;
  }

  // The visible frame: the window plus the manager's decorations, minus the
  // toolkit's own invisible shadow border.
  static std::optional<WindowGeometry> geometry(Connection& c, Window w) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(c.display(), w, &attributes) == 0) return std::nullopt;
    int x = 0, y = 0;
    Window child = None;
    if (XTranslateCoordinates(c.display(), w, c.root(), 0, 0, &x, &y, &child) == 0) return std::nullopt;
    long left = 0, right = 0, top = 0, bottom = 0;
    if (auto e = c.cardinals(w, "_NET_FRAME_EXTENTS", XA_CARDINAL); e && e->size() >= 4) {
      left = static_cast<long>((*e)[0]);
      right = static_cast<long>((*e)[1]);
      top = static_cast<long>((*e)[2]);
      bottom = static_cast<long>((*e)[3]);
    }
    if (auto e = c.cardinals(w, "_GTK_FRAME_EXTENTS", XA_CARDINAL); e && e->size() >= 4) {
      left -= static_cast<long>((*e)[0]);
      right -= static_cast<long>((*e)[1]);
      top -= static_cast<long>((*e)[2]);
      bottom -= static_cast<long>((*e)[3]);
    }
    WindowGeometry g;
    const long width = attributes.width + left + right;
    const long height = attributes.height + top + bottom;
    g.frame = Frame{static_cast<std::int32_t>(x - left), static_cast<std::int32_t>(y - top),
                    static_cast<std::uint32_t>(std::max(0L, width)), static_cast<std::uint32_t>(std::max(0L, height))};
    g.top = top_level_of(c, w);
    if (g.top == None || XGetWindowAttributes(c.display(), g.top, &g.top_attributes) == 0) return std::nullopt;
    return g;
  }

  static Window top_level_of(Connection& c, Window w) {
    Window current = w;
    for (int depth = 0; depth < 64; ++depth) {
      Window root = None, parent = None;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(c.display(), current, &root, &parent, &children, &count) == 0) return None;
      if (children != nullptr) XFree(children);
      if (parent == root || parent == None) return current;
      current = parent;
    }
    return None;
  }

  // Without a window manager: the mapped, ordinary children of the root.
  static std::vector<Window> unmanaged_top_windows(Connection& c) {
    std::vector<Window> out;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(c.display(), c.root(), &root, &parent, &children, &count) == 0) {
      throw CaptureError("창 목록을 읽지 못했어요.");
    }
    for (unsigned int i = count; i-- > 0;) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(c.display(), children[i], &a) != 0 && a.map_state == IsViewable &&
          !a.override_redirect && a.c_class == InputOutput) {
        out.push_back(children[i]);
      }
    }
    if (children != nullptr) XFree(children);
    return out;
  }

  std::optional<Connection> keeper_;
  bool composite_ = false;
  std::mutex apps_mutex_;
  std::shared_ptr<const freedesktop::AppNameIndex> apps_;
  std::chrono::steady_clock::time_point apps_loaded_;
};

// The pointer on its own connection, with XInput 2 raw presses so a click
// shorter than the sampling interval is not lost.
class X11Pointer final : public PointerSource {
 public:
  X11Pointer() {
    int event = 0, error = 0;
    if (XQueryExtension(c_.display(), "XInputExtension", &xi_opcode_, &event, &error) == 0) return;
    int major = 2, minor = 2;
    if (XIQueryVersion(c_.display(), &major, &minor) != Success) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(c_.display(), c_.root(), &mask, 1);
    raw_presses_ = c_.sync_error() == 0;
  }

  std::optional<PointerSample> sample() override {
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    // Raw events queued up to this reply are the presses since the previous
    // sample, so none is counted twice.
    const bool on_screen = XQueryPointer(c_.display(), c_.root(), &root, &child, &rx, &ry, &wx, &wy, &mask) != 0;
    PointerSample s;
    while (XPending(c_.display()) > 0) {
      XEvent event;
      XNextEvent(c_.display(), &event);
      XGenericEventCookie* cookie = &event.xcookie;
      if (raw_presses_ && cookie->type == GenericEvent && cookie->extension == xi_opcode_ &&
          XGetEventData(c_.display(), cookie) != 0) {
        if (cookie->evtype == XI_RawButtonPress && static_cast<XIRawEvent*>(cookie->data)->detail == 1) {
          s.left_pressed_between = true;
        }
        XFreeEventData(c_.display(), cookie);
      }
    }
    if (!on_screen) return std::nullopt;
    s.left_pressed = (mask & Button1Mask) != 0;
    s.x = rx;
    s.y = ry;
    if ((s.left_pressed || s.left_pressed_between) && child != None) {
      XWindowAttributes a{};
      s.over_popup = XGetWindowAttributes(c_.display(), child, &a) != 0 && a.override_redirect;
    }
    return s;
  }

 private:
  Connection c_;
  int xi_opcode_ = 0;
  bool raw_presses_ = false;
};

std::unique_ptr<PointerSource> X11Capture::open_pointer() { return std::make_unique<X11Pointer>(); }

}  // namespace
}  // namespace x11

std::unique_ptr<CaptureFacility> make_system_capture_facility() { return std::make_unique<x11::X11Capture>(); }

std::string platform_name() { return "linux"; }

}  // namespace orvane::platform
