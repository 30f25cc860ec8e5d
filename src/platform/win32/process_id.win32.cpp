#include "platform/process_id.hpp"

#include <windows.h>

namespace orvane::platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

}  // namespace orvane::platform
