#include "pc_capture/click_marker.hpp"

#include <algorithm>
#include <cmath>

namespace orvane::pc_capture {
namespace {

constexpr double kColour[3] = {124, 58, 237};
constexpr double kRingOpacity = 0.9;
constexpr double kFillOpacity = 0.18;

}  // namespace

void draw_click_marker(platform::Picture& picture, const platform::Frame& frame, std::int32_t cx, std::int32_t cy) {
  const double frame_width = frame.width == 0 ? 1.0 : static_cast<double>(frame.width);
  const double s = picture.width / frame_width;
  const auto px = static_cast<std::int64_t>(std::round((static_cast<double>(cx) - frame.x) * s));
  const auto py = static_cast<std::int64_t>(std::round((static_cast<double>(cy) - frame.y) * s));
  const double outer = std::max(22 * s, 10.0);
  const double inner = outer - std::max(4 * s, 2.0);
  const auto reach = static_cast<std::int64_t>(std::ceil(outer));
  const auto width = static_cast<std::int64_t>(picture.width);
  const auto height = static_cast<std::int64_t>(picture.height);
  for (std::int64_t dy = -reach; dy <= reach; ++dy) {
    const std::int64_t y = py + dy;
    if (y < 0 || y >= height) continue;
    for (std::int64_t dx = -reach; dx <= reach; ++dx) {
      const std::int64_t x = px + dx;
      if (x < 0 || x >= width) continue;
      const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      double opacity = 0;
      if (d >= inner && d <= outer) {
        opacity = kRingOpacity;
      } else if (d < inner) {
        opacity = kFillOpacity;
      } else {
        continue;
      }
      std::uint8_t* p = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
      for (int c = 0; c < 3; ++c) {
        const double v = std::round(opacity * kColour[c] + p[c] * (1 - opacity));
        p[c] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
      }
    }
  }
}

}  // namespace orvane::pc_capture
