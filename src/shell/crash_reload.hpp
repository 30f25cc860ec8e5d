#pragma once
// When a crashed page process is reloaded: at once after a first crash; if it
// crashes again within a short while, after a pause instead of in a tight loop.
#include <chrono>

namespace orvane::shell {

class CrashReload {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kQuietPeriod{10};
  static constexpr std::chrono::seconds kPause{3};

  // The delay before reloading after a crash at `now`.
  std::chrono::milliseconds on_crash(Clock::time_point now);

 private:
  bool crashed_before_ = false;
  Clock::time_point last_crash_{};
};

}  // namespace orvane::shell
