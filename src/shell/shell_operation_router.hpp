#pragma once
// The shell operations, decided once for every backend: app facts, events,
// the update flow and the process come from here; a backend supplies only
// its window (WindowControl).
#include <optional>
#include <string>

#include "main/events.hpp"
#include "main/executor.hpp"
#include "shell/process_service.hpp"
#include "shell/shell_operations.hpp"
#include "shell/updater.hpp"

namespace orvane::shell {

struct WindowSize {
  int width = 0;
  int height = 0;
};

struct WindowPosition {
  int x = 0;
  int y = 0;
};

// The main window as a backend shows it. Called on the main thread.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual std::string title() = 0;
  virtual WindowSize inner_size() = 0;  // the web view's area
  virtual WindowSize outer_size() = 0;  // with the frame
  virtual WindowPosition position() = 0;
  virtual bool is_minimized() = 0;
  virtual bool is_maximized() = 0;
  virtual bool is_visible() = 0;  // shown and not minimised
  virtual bool is_focused() = 0;
  virtual bool prefers_dark() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void show() = 0;
  virtual void set_focus() = 0;
};

inline constexpr std::string_view kUpdateProgressEvent = "update-download-progress";
inline constexpr std::string_view kNoOfferedUpdate = "내려받을 업데이트가 없어요. 먼저 확인해 주세요.";

class ShellOperationRouter final : public ShellOperations {
 public:
  ShellOperationRouter(WindowControl& window, EventSink& events, Executor& executor, UpdateService& updater,
                       ProcessService& process)
      : window_(window), events_(events), executor_(executor), updater_(updater), process_(process) {}

  void perform(ShellOp op, const Json& args, Dispatcher::Completion done) override;

 private:
  // Blocking work on a worker, answered on the main thread.
  void on_worker(std::function<Outcome()> work, Dispatcher::Completion done);

  WindowControl& window_;
  EventSink& events_;
  Executor& executor_;
  UpdateService& updater_;
  ProcessService& process_;
  // The release the last check found; main thread only.
  std::optional<AvailableUpdate> offered_update_;
};

}  // namespace orvane::shell
