/*
 * Translates between dotted operation names and ShellOp values. Both directions scan the same
 * table, kOps, so one row serves parsing and naming alike.
 */
#include "shell/shell_operations.hpp"

#include <array>
#include <utility>

namespace orvane::shell {
namespace {

// A new enumerator needs a row here and a larger size. If the size grew without a row, the spare
// slot would hold an empty name paired with AppName, the enumerator with value zero.
constexpr std::array<std::pair<std::string_view, ShellOp>, 22> kOps{{
    {"app.name", ShellOp::AppName},
    {"app.version", ShellOp::AppVersion},
    {"app.identifier", ShellOp::AppIdentifier},
    {"window.title", ShellOp::WindowTitle},
    {"window.inner_size", ShellOp::WindowInnerSize},
    {"window.outer_size", ShellOp::WindowOuterSize},
    {"window.position", ShellOp::WindowPosition},
    {"window.is_minimized", ShellOp::WindowIsMinimized},
    {"window.is_maximized", ShellOp::WindowIsMaximized},
    {"window.is_visible", ShellOp::WindowIsVisible},
    {"window.is_focused", ShellOp::WindowIsFocused},
    {"window.theme", ShellOp::WindowTheme},
    {"window.minimize", ShellOp::WindowMinimize},
    {"window.unminimize", ShellOp::WindowUnminimize},
    {"window.show", ShellOp::WindowShow},
    {"window.set_focus", ShellOp::WindowSetFocus},
    {"event.emit", ShellOp::EventEmit},
    {"updater.check", ShellOp::UpdaterCheck},
    {"updater.download", ShellOp::UpdaterDownload},
    {"updater.install", ShellOp::UpdaterInstall},
    {"process.exit", ShellOp::ProcessExit},
    {"process.restart", ShellOp::ProcessRestart},
}};

}  // namespace

// The match is exact and case-sensitive; a name without a row gives nothing.
std::optional<ShellOp> parse_shell_op(std::string_view name) {
  for (const auto& [n, op] : kOps) {
    if (n == name) return op;
  }
  return std::nullopt;
}

// Gives an empty view for a value that has no row.
std::string_view shell_op_name(ShellOp op) {
  for (const auto& [n, o] : kOps) {
    if (o == op) return n;
  }
  return {};
}

}  // namespace orvane::shell
