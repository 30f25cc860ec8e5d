// The application facade, once for every backend: the services, the command
// bridge, the shared policies and event delivery. The backend (make_shell_backend)
// supplies the window, the web view and the event loop.
#include "shell/application.hpp"

#include <optional>
#include <stdexcept>

#include "main/dispatcher.hpp"
#include "main/open_external.hpp"
#include "main/worker_pool.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "shell/bridge.hpp"
#include "shell/crash_reload.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/process_service.hpp"
#include "shell/shell_backend.hpp"
#include "shell/shell_operation_router.hpp"

namespace orvane::shell {

struct Application::Impl final : Executor, EventSink, ShellCore {
  platform::SystemEnvironment env;
  platform::SystemProcessLauncher launcher;
  std::unique_ptr<UpdateService> updater;
  std::unique_ptr<ProcessService> process;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<ShellOperationRouter> operations;
  std::unique_ptr<Bridge> bridge_;
  std::optional<AppContext> context_;
  CrashReload crash_reload;
  std::optional<std::string> failure;  // a start-up failure inside the event loop
  int exit_code = 0;
  // Joined when the loop ends, while everything its tasks use still exists.
  std::unique_ptr<WorkerPool> pool = std::make_unique<WorkerPool>(4);
  std::unique_ptr<ShellBackend> backend;

  ~Impl() override {
    // Workers may still post to the loop: they end before the window does.
    if (updater) updater->shut_down();
    pool.reset();
    backend.reset();
  }

  // Executor
  void post_to_main(std::function<void()> task) override { backend->post_to_main(std::move(task)); }
  void post_to_worker(std::function<void()> task) override { pool->post(std::move(task)); }

  // EventSink: any thread; delivered on the main thread to our page only.
  void emit(std::string_view event, const Json& payload) override {
    post_to_main([this, script = event_delivery_script(event, payload)] { backend->run_in_our_page(script); });
  }

  // ShellCore
  const AppContext& context() const override { return *context_; }
  Bridge& bridge() override { return *bridge_; }
  std::string start_uri() const override { return std::string(kOrigin) + context_->window.start_path; }
  void open_outside(std::string_view uri) noexcept override {
    try {
      if (!uri.empty()) (void)open_external(std::string(uri), launcher, env);
    } catch (...) {
    }
  }
  std::chrono::milliseconds page_crashed() override { return crash_reload.on_crash(CrashReload::Clock::now()); }
  void fail(std::string what) override {
    if (!failure) failure = std::move(what);
    quit(1);
  }

  void quit(int code) {
    exit_code = code;
    backend->end_loop();
  }
};

Application::Application(int argc, char** argv) : impl_(std::make_unique<Impl>()) {
  impl_->backend = make_shell_backend(argc, argv);
}

Application::~Application() = default;

void Application::register_update_service(std::unique_ptr<UpdateService> service) {
  impl_->updater = std::move(service);
}

void Application::register_process_service() {
  impl_->process =
      std::make_unique<ProcessService>(impl_->launcher, [impl = impl_.get()](int code) { impl->quit(code); });
}

EventSink& Application::events() { return *impl_; }

pc_capture::MainWindow& Application::main_window() { return *impl_->backend; }

void Application::register_commands(const CommandTable& table) {
  impl_->dispatcher = std::make_unique<Dispatcher>(table, *impl_);
}

void Application::set_context(AppContext context) { impl_->context_.emplace(std::move(context)); }

void Application::open_main_window() {
  if (!impl_->context_ || !impl_->dispatcher || !impl_->updater || !impl_->process) {
    throw std::logic_error("the window needs its services, commands and context first");
  }
  impl_->operations =
      std::make_unique<ShellOperationRouter>(*impl_->backend, *impl_, *impl_, *impl_->updater, *impl_->process);
  impl_->bridge_ = std::make_unique<Bridge>(make_bridge_secret(), *impl_->dispatcher, *impl_->operations);
  impl_->backend->open_window(*impl_);
}

int Application::run() {
  impl_->backend->run_loop();
  // The app ends now, whatever the network does: transfers stop, queued work is dropped.
  if (impl_->updater) impl_->updater->shut_down();
  impl_->pool.reset();
  if (impl_->failure) throw std::runtime_error(*impl_->failure);
  return impl_->exit_code;
}

}  // namespace orvane::shell
