// The X11 backend of the capture facility: windows from the window manager's
// client list, pictures through the Composite extension (so covered windows
// come out whole), monitors from RandR and the pointer with XInput 2 presses.
#include "platform/capture.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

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
    if (!g && XGetWindowAttributes(c.display(), w, &attributes) == 0) throw CaptureError("창이 닫혀서 찍지 못했어요.");
    if (!g) throw CaptureError("창의 위치와 크기를 읽지 못했어요.");
    // The frame window's position in the root, and the visible frame inside it.
    int top_x = 0, top_y = 0;
    Window child = None;
    XTranslateCoordinates(c.display(), g->top, c.root(), 0, 0, &top_x, &top_y, &child);
    int cx = std::max(0, g->frame.x - top_x);
    int cy = std::max(0, g->frame.y - top_y);
    const int cw = std::min<int>(static_cast<int>(g->frame.width), g->top_attributes.width - cx);
    const int ch = std::min<int>(static_cast<int>(g->frame.height), g->top_attributes.height - cy);
    if (cw <= 0 || ch <= 0) {
      // Nothing visible to read: most often the window is on its way out, so say that rather than
      // leave an empty picture (which reads as missing screen access).
      if (XGetWindowAttributes(c.display(), w, &attributes) == 0) throw CaptureError("창이 닫혀서 찍지 못했어요.");
      if (attributes.map_state != IsViewable) {
        throw CaptureError("창이 최소화되었거나 다른 작업 공간에 있어서 찍지 못했어요.");
      }
      return {};
    }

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
    if (image == nullptr) {
      // Most often the window closed while it was being read.
      if (XGetWindowAttributes(c.display(), w, &attributes) == 0) throw CaptureError("창이 닫혀서 찍지 못했어요.");
      throw CaptureError(failure_text("창 그림을 가져오지 못했어요.", c, code));
    }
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

  // A menu or another override-redirect window, described for a click on it:
  // its application and title are those of the window it belongs to when it
  // names none itself. Nothing for the menus of a panel, which holds the tray:
  // the recording's own tray menu is one of them.
  std::optional<WindowInfo> describe_popup(std::uint64_t handle) {
    Connection c;
    const auto w = static_cast<Window>(handle);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(c.display(), w, &attributes) == 0) return std::nullopt;
    std::vector<Window> related{w};
    Window owner = None;
    if (XGetTransientForHint(c.display(), w, &owner) != 0 && owner != None) related.push_back(owner);
    if (auto leader = c.cardinals(w, "WM_CLIENT_LEADER", XA_WINDOW); leader && !leader->empty()) {
      related.push_back(static_cast<Window>((*leader)[0]));
    }
    WindowInfo info;
    info.handle = handle;
    for (const Window r : related) {
      if (auto pid = c.cardinals(r, "_NET_WM_PID", XA_CARDINAL); pid && !pid->empty()) {
        info.process_id = static_cast<std::uint32_t>((*pid)[0]);
        break;
      }
    }
    if (info.process_id && is_panel_process(c, *info.process_id)) return std::nullopt;
    const auto apps = app_index();
    for (const Window r : related) {
      if (XClassHint hint{}; XGetClassHint(c.display(), r, &hint) != 0) {
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
        info.app = app_name(c, *apps, r, info.process_id);
        break;
      }
    }
    if (!info.app) info.app = app_name(c, *apps, w, info.process_id);
    // A menu's own name is at best its program's; the window it opened from says more.
    std::vector<Window> titled{w};
    if (owner != None) titled.insert(titled.begin(), owner);
    for (const Window r : titled) {
      auto title = c.utf8_property(r, "_NET_WM_NAME");
      if (!title || title->empty()) title = c.wm_name(r);
      if (title && !title->empty()) {
        info.title = std::move(title);
        break;
      }
    }
    int x = 0, y = 0;
    if (Window child = None; XTranslateCoordinates(c.display(), w, c.root(), 0, 0, &x, &y, &child) != 0) {
      info.frame =
          Frame{x, y, static_cast<std::uint32_t>(attributes.width), static_cast<std::uint32_t>(attributes.height)};
    }
    info.minimized = false;
    info.focused = false;
    c.sync_error();
    return info;
  }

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

  // Whether the process shows a dock (a panel) among the managed windows.
  static bool is_panel_process(Connection& c, std::uint32_t pid) {
    const auto list = c.cardinals(c.root(), "_NET_CLIENT_LIST", XA_WINDOW);
    if (!list) return false;
    const Atom dock = c.atom("_NET_WM_WINDOW_TYPE_DOCK");
    for (const unsigned long w : *list) {
      const auto types = c.cardinals(w, "_NET_WM_WINDOW_TYPE", XA_ATOM);
      if (!types || std::find(types->begin(), types->end(), dock) == types->end()) continue;
      if (auto owner = c.cardinals(w, "_NET_WM_PID", XA_CARDINAL); owner && !owner->empty() && (*owner)[0] == pid) {
        return true;
      }
    }
    return false;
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

// The pointer: positions sampled on one connection, and XInput 2 raw presses
// read on a second one by a thread of their own the moment they arrive, so
// the window under a press is judged while a menu that closes on release is
// still there, and a press shorter than the sampling interval is not lost.
class X11Pointer final : public PointerSource {
 public:
  explicit X11Pointer(X11Capture& capture) : capture_(capture) {
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0 || !select_raw_presses()) return;
    try {
      listener_ = std::thread([this] { listen(); });
      reports_presses_ = true;
    } catch (const std::system_error&) {
      // Sampling alone still sees presses that last past a sample.
    }
  }

  ~X11Pointer() override {
    if (listener_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto n = write(wake_, &one, sizeof one);
      listener_.join();
    }
    if (wake_ >= 0) close(wake_);
  }

  X11Pointer(const X11Pointer&) = delete;
  X11Pointer& operator=(const X11Pointer&) = delete;

  std::optional<PointerSample> sample() override {
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    const bool on_screen = XQueryPointer(c_.display(), c_.root(), &root, &child, &rx, &ry, &wx, &wy, &mask) != 0;
    PointerSample s;
    s.reports_presses = reports_presses_;
    {
      std::lock_guard lock(presses_mutex_);
      s.presses.swap(presses_);
    }
    if (!on_screen && s.presses.empty()) return std::nullopt;
    s.left_pressed = on_screen && (mask & Button1Mask) != 0;
    s.x = rx;
    s.y = ry;
    return s;
  }

 private:
  bool select_raw_presses() {
    Display* d = events_.display();
    int event = 0, error = 0;
    if (XQueryExtension(d, "XInputExtension", &xi_opcode_, &event, &error) == 0) return false;
    int major = 2, minor = 2;
    if (XIQueryVersion(d, &major, &minor) != Success) return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(d, events_.root(), &mask, 1);
    // Menus are followed as they come and go, so a press is judged by what
    // was open when it happened even if the menu closes before we ask.
    XSelectInput(d, events_.root(), SubstructureNotifyMask);
    if (events_.sync_error() != 0) return false;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, events_.root(), &root, &parent, &children, &count) != 0) {
      for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) != 0 && a.override_redirect && a.map_state == IsViewable) {
          popup_mapped(children[i],
                       Frame{a.x, a.y, static_cast<std::uint32_t>(a.width), static_cast<std::uint32_t>(a.height)});
        }
      }
      if (children != nullptr) XFree(children);
    }
    events_.sync_error();
    return true;
  }

  // Each event is taken off the queue once, so each press is reported once.
  void listen() {
    Display* d = events_.display();
    for (;;) {
      while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != GenericEvent) {
          follow_popups(event);
          continue;
        }
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->extension != xi_opcode_ || XGetEventData(d, cookie) == 0) continue;
        const bool left_press =
            cookie->evtype == XI_RawButtonPress && static_cast<XIRawEvent*>(cookie->data)->detail == 1;
        XFreeEventData(d, cookie);
        if (left_press) judge_press();
      }
      pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if ((fds[1].revents & POLLIN) != 0) return;
      if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) return;
    }
  }

  struct OpenPopup {
    Window window = None;
    Frame frame;
    std::optional<WindowInfo> info;  // read when it opened
  };

  void popup_mapped(Window w, Frame frame) {
    popup_gone(w);
    OpenPopup popup{w, frame, std::nullopt};
    try {
      popup.info = capture_.describe_popup(w);
    } catch (const CaptureError&) {
      // Known to be there, but not whose: a press on it records nothing.
    }
    popups_.push_back(std::move(popup));
  }

  void popup_gone(Window w) {
    std::erase_if(popups_, [w](const OpenPopup& p) { return p.window == w; });
  }

  void follow_popups(const XEvent& event) {
    switch (event.type) {
      case MapNotify:
        if (event.xmap.event == events_.root() && event.xmap.override_redirect) {
          XWindowAttributes a{};
          if (XGetWindowAttributes(events_.display(), event.xmap.window, &a) != 0) {
            popup_mapped(event.xmap.window,
                         Frame{a.x, a.y, static_cast<std::uint32_t>(a.width), static_cast<std::uint32_t>(a.height)});
          }
          events_.sync_error();
        }
        break;
      case UnmapNotify:
        popup_gone(event.xunmap.window);
        break;
      case DestroyNotify:
        popup_gone(event.xdestroywindow.window);
        break;
      case ReparentNotify:
        if (event.xreparent.parent != events_.root()) popup_gone(event.xreparent.window);
        break;
      case ConfigureNotify:
        for (auto& p : popups_) {
          if (p.window != event.xconfigure.window) continue;
          const auto& c = event.xconfigure;
          p.frame = Frame{c.x, c.y, static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height)};
          break;
        }
        break;
      default:
        break;
    }
  }

  // The latest opened menu under the point; they lie above ordinary windows.
  const OpenPopup* popup_at(std::int32_t x, std::int32_t y) const {
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
      const Frame& f = it->frame;
      if (f.x <= x && std::int64_t{x} < std::int64_t{f.x} + f.width && f.y <= y &&
          std::int64_t{y} < std::int64_t{f.y} + f.height) {
        return &*it;
      }
    }
    return nullptr;
  }

  void judge_press() {
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (XQueryPointer(events_.display(), events_.root(), &root, &child, &rx, &ry, &wx, &wy, &mask) == 0) return;
    PointerPress press;
    press.x = rx;
    press.y = ry;
    press.judged = true;
    if (const OpenPopup* popup = popup_at(rx, ry)) {
      press.popup = true;
      press.window = popup->info;
      if (press.window) press.window->frame = popup->frame;
    } else {
      try {
        const auto all = capture_.windows();
        if (const WindowInfo* hit = window_at(all, rx, ry)) press.window = *hit;
      } catch (const CaptureError&) {
        // Nothing can be said about this press's window.
      }
    }
    std::lock_guard lock(presses_mutex_);
    presses_.push_back(std::move(press));
  }

  X11Capture& capture_;
  Connection c_;       // the sampling thread's
  Connection events_;  // the listener's
  int xi_opcode_ = 0;
  int wake_ = -1;
  bool reports_presses_ = false;
  std::vector<OpenPopup> popups_;  // mapped override-redirect windows, latest last; the listener's
  std::mutex presses_mutex_;
  std::vector<PointerPress> presses_;
  std::thread listener_;
};

std::unique_ptr<PointerSource> X11Capture::open_pointer() { return std::make_unique<X11Pointer>(*this); }

}  // namespace
}  // namespace x11

std::unique_ptr<CaptureFacility> make_system_capture_facility() { return std::make_unique<x11::X11Capture>(); }

std::string platform_name() { return "linux"; }

}  // namespace orvane::platform
