#pragma once
// Which top-level windows the capture facility enumerates.
#include <string>

namespace orvane::platform::win32 {

struct WindowTraits {
  bool visible = false;
  std::wstring class_name;  // "" when it could not be read
  bool cloaked = false;     // false when it could not be read
  bool tool_window = false;
  std::wstring title;
  long frame_width = 0;
  long frame_height = 0;
};

// Visible, with a class name, not cloaked, a non-empty frame; never the
// desktop ("Progman") or "Button" windows, nor untitled tool windows other
// than the taskbar.
bool is_enumerated(const WindowTraits& window);

}  // namespace orvane::platform::win32
