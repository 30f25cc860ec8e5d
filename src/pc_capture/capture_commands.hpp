#pragma once
// pc_permissions, pc_request_screen_permission, pc_list_windows, pc_capture.
#include <cstdint>
#include <optional>

#include "main/command.hpp"
#include "platform/capture.hpp"

namespace orvane::pc_capture {

inline constexpr std::uint32_t kCaptureMaxWidth = 2400;
inline constexpr int kCaptureQuality = 88;

Outcome permissions();
Outcome request_screen_permission();

// Listable windows of other processes, topmost first.
Outcome list_windows(platform::CaptureFacility& capture, std::uint32_t own_process_id);

// One window by its 32-bit id, or the primary monitor without one.
Outcome capture(platform::CaptureFacility& capture, std::optional<std::uint32_t> window_id);

}  // namespace orvane::pc_capture
