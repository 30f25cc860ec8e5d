/*
 * Prints named start-up times to stderr while tracing is switched on, with startup_mark passing
 * the current time to startup_mark_at.
 */
#include "shell/startup_trace.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvane::shell {

// Only the variable's presence counts, so "0" also turns tracing on.
bool startup_tracing() { return std::getenv("ORVANE_STARTUP_TRACE") != nullptr; }

void startup_mark(std::string_view name) {
  if (!startup_tracing()) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  startup_mark_at(name, std::chrono::duration<double, std::milli>(now).count());
}

void startup_mark_at(std::string_view name, double epoch_ms) {
  if (!startup_tracing()) return;
  std::fprintf(stderr, "orvane-startup %s %.1f\n", std::string(name).c_str(), epoch_ms);
  std::fflush(stderr);
}

}  // namespace orvane::shell
