#pragma once
// Start-up milestones for the start-up benchmark: with ORVANE_STARTUP_TRACE
// set, each is written to stderr as "orvane-startup NAME EPOCH_MS".
#include <string_view>

namespace orvane::shell {

bool startup_tracing();
void startup_mark(std::string_view name);
// A milestone that happened at the given wall-clock time.
void startup_mark_at(std::string_view name, double epoch_ms);

}  // namespace orvane::shell
