#pragma once
// The desktop as the capture commands and the recorder see it: top-level
// windows, monitors, their pictures and the pointer. One backend per OS.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::platform {

// A failed desktop request; what() is the text shown to the user.
class CaptureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 8-bit RGBA, rows top to bottom, no padding.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// The visible frame of a window in screen pixels.
struct Frame {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One top-level window; every property is read separately and is absent when
// that read failed.
struct WindowInfo {
  std::uint64_t handle = 0;
  std::optional<std::uint32_t> process_id;
  std::optional<std::string> app;
  std::optional<std::string> title;
  std::optional<Frame> frame;
  std::optional<bool> minimized;
  std::optional<bool> focused;
};

struct MonitorInfo {
  std::string name;
  Frame area;
  bool primary = false;
};

// A left press, judged when it happened: a menu that closes on release is
// gone by the time anyone looks again.
struct PointerPress {
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Whether the source looked at the window under the press itself. If not,
  // the caller finds it from the window list at the press position.
  bool judged = false;
  // The window under the pointer at the press; absent when nothing there can
  // be recorded (the desktop, a window that went away meanwhile).
  std::optional<WindowInfo> window;
  // The window is a menu or another transient surface of its application.
  bool popup = false;
};

struct PointerSample {
  bool left_pressed = false;  // the left button is down now
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Set by sources that see every press as it happens. `presses` then holds
  // each left press since the previous sample exactly once, and the button
  // state above is not used to find clicks.
  bool reports_presses = false;
  std::vector<PointerPress> presses;
};

// The first window, topmost first, whose frame contains the point.
const WindowInfo* window_at(const std::vector<WindowInfo>& windows, std::int32_t x, std::int32_t y);

// Samples the pointer from one thread; owns whatever connection it needs.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // Nothing when the pointer cannot be read right now.
  virtual std::optional<PointerSample> sample() = 0;
};

// Every method may be called from several threads at once; each throws
// CaptureError when the request as a whole fails.
class CaptureFacility {
 public:
  virtual ~CaptureFacility() = default;
  // Top-level windows that can be captured, topmost first, this process's included.
  virtual std::vector<WindowInfo> windows() = 0;
  // The window's current picture, also when other windows cover it.
  virtual Picture window_picture(std::uint64_t handle) = 0;
  virtual std::vector<MonitorInfo> monitors() = 0;
  virtual Picture monitor_picture(const MonitorInfo& monitor) = 0;
  virtual std::unique_ptr<PointerSource> open_pointer() = 0;
};

// Readies the windowing library for use from several threads. Called first
// thing in main(), before the toolkit opens its own connection, and again
// once the toolkit has started (it may take over what this set up).
void prepare_capture_threads();

// The facility of the desktop this build runs on.
std::unique_ptr<CaptureFacility> make_system_capture_facility();

// The name of this platform as the interface sees it ("linux", "windows").
std::string platform_name();

}  // namespace orvane::platform
