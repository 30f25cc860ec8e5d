#pragma once
// The violet ring drawn where a click landed, in picture pixels.
#include <cstdint>

#include "platform/capture.hpp"

namespace orvane::pc_capture {

// (cx, cy) in screen pixels; frame is the clicked window's visible frame,
// which the picture shows scaled to its own width. Pixels outside the
// picture are skipped; alpha is left as it is.
void draw_click_marker(platform::Picture& picture, const platform::Frame& frame, std::int32_t cx, std::int32_t cy);

}  // namespace orvane::pc_capture
