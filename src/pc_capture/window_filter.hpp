#pragma once
// Which windows the capture commands and the recorder consider at all.
#include <string_view>

#include "platform/capture.hpp"

namespace orvane::pc_capture {

// System surfaces of every platform, one list everywhere.
bool is_excluded_app_name(std::string_view name);

// At least 120 × 80, not minimised, and an application name outside the list.
bool is_listable(const platform::WindowInfo& window);

}  // namespace orvane::pc_capture
