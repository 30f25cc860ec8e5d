#pragma once
// Time for the recorder, behind an interface so tests can run an hour at once.
#include <chrono>
#include <cstdint>

namespace orvane::platform {

class Clock {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
  // Milliseconds since 1970-01-01 UTC, 0 when the clock is before that.
  virtual std::uint64_t wall_ms() const = 0;
  virtual void sleep(std::chrono::milliseconds duration) = 0;
};

class SystemClock final : public Clock {
 public:
  Instant now() const override;
  std::uint64_t wall_ms() const override;
  void sleep(std::chrono::milliseconds duration) override;
};

}  // namespace orvane::platform
