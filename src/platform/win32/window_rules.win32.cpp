#include "platform/win32/window_rules.win32.hpp"

namespace orvane::platform::win32 {

bool is_enumerated(const WindowTraits& w) {
  if (!w.visible || w.class_name.empty() || w.cloaked) return false;
  if (w.frame_width <= 0 || w.frame_height <= 0) return false;
  if (w.class_name == L"Progman" || w.class_name == L"Button") return false;
  if (w.tool_window && w.title.empty() && w.class_name != L"Shell_TrayWnd") return false;
  return true;
}

}  // namespace orvane::platform::win32
