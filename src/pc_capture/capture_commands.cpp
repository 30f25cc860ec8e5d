#include "pc_capture/capture_commands.hpp"

#include <algorithm>
#include <string>

#include "pc_capture/image_pipeline.hpp"
#include "pc_capture/window_filter.hpp"

namespace orvane::pc_capture {
namespace {

constexpr const char* kNoSuchWindow = "창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.";
constexpr const char* kNoMonitor = "화면을 찾지 못했어요.";
constexpr const char* kEmptyPicture = "빈 화면이 찍혔어요. 화면 기록 권한을 확인해 주세요.";

}  // namespace

Outcome permissions() { return Outcome::success(Json{{"screen", true}, {"platform", platform::platform_name()}}); }

Outcome request_screen_permission() { return Outcome::success(true); }

Outcome list_windows(platform::CaptureFacility& capture, std::uint32_t own_process_id) {
  std::vector<platform::WindowInfo> windows;
  try {
    windows = capture.windows();
  } catch (const platform::CaptureError& e) {
    return Outcome::failure(e.what());
  }
  Json list = Json::array();
  for (const auto& w : windows) {
    if (w.process_id && *w.process_id == own_process_id) continue;
    if (!is_listable(w)) continue;
    list.push_back(Json{{"id", static_cast<std::uint32_t>(w.handle)},
                        {"app", w.app.value_or("")},
                        {"title", w.title.value_or("")},
                        {"width", w.frame ? w.frame->width : 0},
                        {"height", w.frame ? w.frame->height : 0},
                        {"focused", w.focused.value_or(false)}});
  }
  return Outcome::success(std::move(list));
}

Outcome capture(platform::CaptureFacility& capture, std::optional<std::uint32_t> window_id) {
  try {
    platform::Picture picture;
    std::string source;
    if (window_id) {
      const auto windows = capture.windows();
      const auto it = std::find_if(windows.begin(), windows.end(), [&](const platform::WindowInfo& w) {
        return static_cast<std::uint32_t>(w.handle) == *window_id;
      });
      if (it == windows.end()) return Outcome::failure(kNoSuchWindow);
      source = it->app.value_or("화면");
      picture = capture.window_picture(it->handle);
    } else {
      const auto monitors = capture.monitors();
      if (monitors.empty()) return Outcome::failure(kNoMonitor);
      const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; });
      source = "전체 화면";
      picture = capture.monitor_picture(primary != monitors.end() ? *primary : monitors.front());
    }
    if (picture.width == 0 || picture.height == 0) return Outcome::failure(kEmptyPicture);
    return Outcome::success(to_json(encode_picture(source + ".jpg", picture, kCaptureMaxWidth, kCaptureQuality)));
  } catch (const std::exception& e) {
    return Outcome::failure(e.what());
  }
}

}  // namespace orvane::pc_capture
