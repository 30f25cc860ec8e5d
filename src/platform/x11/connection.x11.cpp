#include "platform/x11/connection.x11.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <mutex>

#include "platform/callback_guard.hpp"
#include "platform/capture.hpp"

namespace orvane::platform::x11 {
namespace {

// Xlib has one error handler per process, so the connections it must route
// errors to are known process-wide. Errors of displays that are not ours
// (the toolkit's) go to the handler that was there before.
struct ErrorRouting {
  std::mutex mutex;
  std::vector<Connection*> connections;
  XErrorHandler previous = nullptr;
};

ErrorRouting& routing() {
  static ErrorRouting r;
  return r;
}

int on_x_error(Display* display, XErrorEvent* event) {
  ErrorRouting& r = routing();
  XErrorHandler previous = nullptr;
  {
    std::lock_guard lock(r.mutex);
    for (Connection* c : r.connections) {
      if (c->display() == display) {
        c->note_error(event->error_code);
        return 0;
      }
    }
    previous = r.previous;
  }
  return previous != nullptr ? previous(display, event) : 0;
}

// What Xlib calls: it cannot throw.
constexpr XErrorHandler kErrorHandler = c_callback<&on_x_error>;

// Toolkits install their own handler when they start (GTK does while it
// opens its display), which would leave our connections' errors unseen: put
// ours back in front and hand it what is not ours.
void claim_handler() {
  const XErrorHandler current = XSetErrorHandler(kErrorHandler);
  if (current == kErrorHandler) return;
  std::lock_guard lock(routing().mutex);
  routing().previous = current;
}

void install_handler_once_impl() {
  static std::once_flag once;
  std::call_once(once, [] { XInitThreads(); });
  claim_handler();
}

std::string latin1_to_utf8(const unsigned char* text, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

void install_handler_once() { install_handler_once_impl(); }

Connection::Connection() {
  install_handler_once();
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    throw CaptureError("화면에 연결하지 못했어요. 데스크톱 세션(DISPLAY)을 확인해 주세요.");
  }
  std::lock_guard lock(routing().mutex);
  routing().connections.push_back(this);
}

Connection::~Connection() {
  {
    std::lock_guard lock(routing().mutex);
    auto& list = routing().connections;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  // Errors still in flight now reach the previous handler, which must not
  // end the process for a display it does not know: sync them away first.
  XSync(display_, False);
  XCloseDisplay(display_);
}

int Connection::sync_error() {
  XSync(display_, False);
  const int code = first_error_;
  first_error_ = 0;
  return code;
}

std::string Connection::error_text(int code) const {
  char text[256] = {};
  XGetErrorText(display_, code, text, sizeof text);
  return text;
}

std::optional<std::vector<unsigned long>> Connection::cardinals(Window w, const char* name, Atom type) const {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display_, w, atom(name), 0, 1 << 16, False, type, &actual_type, &format, &count,
                                        &after, &data);
  if (status != Success || actual_type != type || format != 32) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  // Format 32 comes back as an array of long, whatever the size of long.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  std::vector<unsigned long> out(values, values + count);
  XFree(data);
  return out;
}

std::optional<std::string> Connection::utf8_property(Window w, const char* name) const {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display_, w, atom(name), 0, 1 << 16, False, atom("UTF8_STRING"), &actual_type,
                                        &format, &count, &after, &data);
  std::optional<std::string> out;
  if (status == Success && actual_type == atom("UTF8_STRING") && format == 8 && data != nullptr) {
    out.emplace(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

std::optional<std::string> Connection::wm_name(Window w) const {
  XTextProperty prop{};
  if (XGetWMName(display_, w, &prop) == 0 || prop.value == nullptr) return std::nullopt;
  std::optional<std::string> out;
  if (prop.encoding == XA_STRING) {
    out = latin1_to_utf8(prop.value, prop.nitems);
  } else if (prop.encoding == atom("UTF8_STRING")) {
    out.emplace(reinterpret_cast<const char*>(prop.value), prop.nitems);
  } else {
    char** list = nullptr;
    int n = 0;
    if (Xutf8TextPropertyToTextList(display_, &prop, &list, &n) >= Success && n > 0 && list != nullptr) {
      out = list[0];
    }
    if (list != nullptr) XFreeStringList(list);
  }
  XFree(prop.value);
  return out;
}

}  // namespace orvane::platform::x11

namespace orvane::platform {

void prepare_capture_threads() { x11::install_handler_once(); }

}  // namespace orvane::platform
