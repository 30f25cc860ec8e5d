// Benchmark helper: waits for a visible top-level window of a process tree to
// show the login screen itself and prints that moment as milliseconds since
// the epoch. The login screen is told by its own look: most of the window in
// the login colour (#6E4AE0) with white on it (heading, fields, button), which
// neither the loading face (title strip and spinner) nor a browser's info bar
// has.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool in_tree(long pid, long root) {
  for (int depth = 0; pid > 1 && depth < 16; ++depth) {
    if (pid == root) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return false;
    char state = 0;
    long ppid = 0;
    std::sscanf(line.c_str() + close + 2, "%c %ld", &state, &ppid);
    pid = ppid;
  }
  return pid == root;
}

long window_pid(Display* d, Window w) {
  const Atom prop = XInternAtom(d, "_NET_WM_PID", True);
  if (prop == None) return 0;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success && data &&
      n == 1) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

std::vector<Window> client_windows(Display* d) {
  std::vector<Window> out;
  const Atom list = XInternAtom(d, "_NET_CLIENT_LIST", True);
  if (list == None) return out;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), list, 0, 1024, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    auto* ids = reinterpret_cast<Window*>(data);
    out.assign(ids, ids + n);
  }
  if (data) XFree(data);
  return out;
}

bool near(unsigned long pixel, int r, int g, int b, int tolerance) {
  const int pr = static_cast<int>((pixel >> 16) & 0xff);
  const int pg = static_cast<int>((pixel >> 8) & 0xff);
  const int pb = static_cast<int>(pixel & 0xff);
  return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
}

bool shows_login_screen(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 200 || a.height < 200) return false;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return false;
  std::size_t samples = 0, login = 0, white = 0;
  for (int y = 0; y < a.height; y += 3) {
    for (int x = 0; x < a.width; x += 3) {
      const unsigned long p = XGetPixel(img, x, y);
      ++samples;
      if (near(p, 0x6e, 0x4a, 0xe0, 8)) {
        ++login;
      } else if (near(p, 0xff, 0xff, 0xff, 12)) {
        ++white;
      }
    }
  }
  XDestroyImage(img);
  // The colour fills the window below the title strip; the white button
  // alone is about 1.5 % of a 1200 x 800 window.
  return login * 100 >= samples * 50 && white * 1000 >= samples * 8;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first-paint-probe PID [TIMEOUT_MS]\n");
    return 2;
  }
  const auto start = Clock::now();
  const long root = std::atol(argv[1]);
  const long timeout_ms = argc > 2 ? std::atol(argv[2]) : 30000;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors);
  while (Clock::now() - start < std::chrono::milliseconds(timeout_ms)) {
    for (Window w : client_windows(d)) {
      const long pid = window_pid(d, w);
      if (pid == 0 || !in_tree(pid, root)) continue;
      if (shows_login_screen(d, w)) {
        // Wall-clock milliseconds, so the caller can subtract its own start time.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%.1f\n", std::chrono::duration<double, std::milli>(now).count());
        XCloseDisplay(d);
        return 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  XCloseDisplay(d);
  return 1;
}
