#include "platform/clock.hpp"

#include <thread>

namespace orvane::platform {

Clock::Instant SystemClock::now() const { return std::chrono::steady_clock::now(); }

std::uint64_t SystemClock::wall_ms() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

void SystemClock::sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace orvane::platform
