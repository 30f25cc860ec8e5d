#pragma once
#include <cstdint>

namespace orvane::platform {

// This process's id as the desktop reports it for our windows.
std::uint32_t current_process_id();

}  // namespace orvane::platform
