#include "platform/capture.hpp"

#include <algorithm>

namespace orvane::platform {

const WindowInfo* window_at(const std::vector<WindowInfo>& windows, std::int32_t x, std::int32_t y) {
  const auto hit = std::find_if(windows.begin(), windows.end(), [&](const WindowInfo& w) {
    if (!w.frame) return false;
    const auto& f = *w.frame;
    return f.x <= x && std::int64_t{x} < std::int64_t{f.x} + f.width && f.y <= y &&
           std::int64_t{y} < std::int64_t{f.y} + f.height;
  });
  return hit == windows.end() ? nullptr : &*hit;
}

}  // namespace orvane::platform
