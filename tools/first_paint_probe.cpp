// Benchmark helper: waits for a visible top-level window of a process tree to
// show real content (many distinct colours rather than an empty background)
// and prints that moment as milliseconds since the epoch.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_set>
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
  if (XGetWindowProperty(d, DefaultRootWindow(d), list, 0, 1024, False, XA_WINDOW, &type, &format, &n, &after,
                         &data) == Success && data) {
    auto* ids = reinterpret_cast<Window*>(data);
    out.assign(ids, ids + n);
  }
  if (data) XFree(data);
  return out;
}

std::size_t distinct_colours(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 50 || a.height < 50) return 0;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return 0;
  std::unordered_set<unsigned long> colours;
  for (int y = 0; y < a.height; y += 3) {
    for (int x = 0; x < a.width; x += 3) colours.insert(XGetPixel(img, x, y));
  }
  XDestroyImage(img);
  return colours.size();
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first-paint-probe PID [MIN_COLOURS] [TIMEOUT_MS]\n");
    return 2;
  }
  const auto start = Clock::now();
  const long root = std::atol(argv[1]);
  const std::size_t min_colours = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 24;
  const long timeout_ms = argc > 3 ? std::atol(argv[3]) : 30000;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors);
  while (Clock::now() - start < std::chrono::milliseconds(timeout_ms)) {
    for (Window w : client_windows(d)) {
      const long pid = window_pid(d, w);
      if (pid == 0 || !in_tree(pid, root)) continue;
      if (distinct_colours(d, w) >= min_colours) {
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
