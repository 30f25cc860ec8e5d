#pragma once
// One Xlib connection used by one thread, with X errors caught per
// connection instead of ending the process.
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::platform::x11 {

// Thread support and the error router, installed once per process.
void install_handler_once();

class Connection {
 public:
  // Throws CaptureError when the display cannot be reached.
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  // Waits for the server to handle every request so far and returns the
  // first X error code they caused (0 for none), clearing it.
  int sync_error();
  std::string error_text(int code) const;

  // Property readers; nothing when the window or the property is missing.
  std::optional<std::vector<unsigned long>> cardinals(Window w, const char* name, Atom type) const;
  std::optional<std::string> utf8_property(Window w, const char* name) const;
  std::optional<std::string> wm_name(Window w) const;

  // Called by the process-wide X error handler.
  void note_error(int code) {
    if (first_error_ == 0) first_error_ = code;
  }

 private:
  Display* display_ = nullptr;
  int first_error_ = 0;
};

}  // namespace orvane::platform::x11
