#include "pc_capture/window_filter.hpp"

#include <algorithm>
#include <array>

namespace orvane::pc_capture {
namespace {

constexpr std::array<std::string_view, 18> kExcludedAppNames = {
    "",
    "Dock",
    "Spotlight",
    "Wallpaper",
    "Screenshot",
    "스크린샷",
    "배경화면",
    "Window Server",
    "WindowManager",
    "알림 센터",
    "제어 센터",
    "Control Center",
    "SystemUIServer",
    "Program Manager",
    "TextInputMenuAgent",
    "Notification Center",
    "Windows 입력 환경",
    "Windows Input Experience",
};

constexpr std::uint32_t kMinWidth = 120;
constexpr std::uint32_t kMinHeight = 80;

}  // namespace

bool is_excluded_app_name(std::string_view name) {
  return std::find(kExcludedAppNames.begin(), kExcludedAppNames.end(), name) != kExcludedAppNames.end();
}

bool is_listable(const platform::WindowInfo& window) {
  if (!window.frame || window.frame->width < kMinWidth || window.frame->height < kMinHeight) return false;
  if (window.minimized.value_or(false)) return false;
  return window.app && !is_excluded_app_name(*window.app);
}

}  // namespace orvane::pc_capture
