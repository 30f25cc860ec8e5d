#pragma once
// Events the host sends to the interface on its own; every listener gets them.
#include <string_view>

#include "main/command.hpp"

namespace orvane {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // May be called from any thread.
  virtual void emit(std::string_view event, const Json& payload) = 0;
};

}  // namespace orvane
