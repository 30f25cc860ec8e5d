/*
 * Picks the reload delay from the gap since the previous crash: 4 s gives 3000 ms, 12 s gives 0.
 */
#include "shell/crash_reload.hpp"

namespace orvane::shell {

std::chrono::milliseconds CrashReload::on_crash(Clock::time_point now) {
  const bool again_soon = crashed_before_ && now - last_crash_ < kQuietPeriod;
  crashed_before_ = true;
  last_crash_ = now;
  return again_soon ? std::chrono::milliseconds(kPause) : std::chrono::milliseconds(0);
}

}  // namespace orvane::shell
