#pragma once
// The shell operations the interface may call besides the host commands.
// Anything not listed here is refused.
#include <optional>
#include <string_view>

#include "main/dispatcher.hpp"

namespace orvane::shell {

enum class ShellOp {
  AppName,
  AppVersion,
  AppIdentifier,
  WindowTitle,
  WindowInnerSize,
  WindowOuterSize,
  WindowPosition,
  WindowIsMinimized,
  WindowIsMaximized,
  WindowIsVisible,
  WindowIsFocused,
  WindowTheme,
  WindowMinimize,
  WindowUnminimize,
  WindowShow,
  WindowSetFocus,
  EventEmit,
  UpdaterCheck,
  UpdaterDownload,
  UpdaterInstall,
  ProcessExit,
  ProcessRestart,
};

std::optional<ShellOp> parse_shell_op(std::string_view name);

std::string_view shell_op_name(ShellOp op);

class ShellOperations {
 public:
  virtual ~ShellOperations() = default;
  // Called on the main thread; `done` is called once, on the main thread.
  virtual void perform(ShellOp op, const Json& args, Dispatcher::Completion done) = 0;
};

}  // namespace orvane::shell
