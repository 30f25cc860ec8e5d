/*
 * Answers each shell operation through the completion it is given. App, window, event and process
 * operations run directly on the calling thread, while updater work goes through on_worker, which
 * runs it on a worker and posts the answer back to the main thread. A check leaves the release it
 * found in offered_update_, and a download takes its release from there, so a check has to come
 * first.
 */
#include "shell/shell_operation_router.hpp"

#include <exception>

#include "main/identity.hpp"
#include "shell/bridge.hpp"

namespace orvane::shell {

void ShellOperationRouter::on_worker(std::function<Outcome()> work, Dispatcher::Completion done) {
  // The lambda is mutable so that done can be moved on into the second post; in a const lambda
  // std::move would only copy it.
  executor_.post_to_worker([this, work = std::move(work), done = std::move(done)]() mutable {
    Outcome outcome = Outcome::failure("");
    try {
      outcome = work();
    } catch (const std::exception& e) {
      // Exceptions become failure outcomes here, because one that escaped would skip the post
      // below and the caller would never get an answer.
      outcome = Outcome::failure(e.what());
    } catch (...) {
      outcome = Outcome::failure(std::string(kCallFailed));
    }
    executor_.post_to_main([outcome = std::move(outcome), done = std::move(done)] { done(outcome); });
  });
}

void ShellOperationRouter::perform(ShellOp op, const Json& args, Dispatcher::Completion done) {
  switch (op) {
    case ShellOp::AppName:
      return done(Outcome::success(std::string(kProductName)));
    case ShellOp::AppVersion:
      return done(Outcome::success(std::string(kVersion)));
    case ShellOp::AppIdentifier:
      return done(Outcome::success(std::string(kIdentifier)));
    case ShellOp::WindowTitle:
      return done(Outcome::success(window_.title()));
    case ShellOp::WindowInnerSize: {
      const WindowSize s = window_.inner_size();
      return done(Outcome::success(Json{{"width", s.width}, {"height", s.height}}));
    }
    case ShellOp::WindowOuterSize: {
      const WindowSize s = window_.outer_size();
      return done(Outcome::success(Json{{"width", s.width}, {"height", s.height}}));
    }
    case ShellOp::WindowPosition: {
      const WindowPosition p = window_.position();
      return done(Outcome::success(Json{{"x", p.x}, {"y", p.y}}));
    }
    case ShellOp::WindowIsMinimized:
      return done(Outcome::success(window_.is_minimized()));
    case ShellOp::WindowIsMaximized:
      return done(Outcome::success(window_.is_maximized()));
    case ShellOp::WindowIsVisible:
      return done(Outcome::success(window_.is_visible()));
    case ShellOp::WindowIsFocused:
      return done(Outcome::success(window_.is_focused()));
    case ShellOp::WindowTheme:
      return done(Outcome::success(window_.prefers_dark() ? "dark" : "light"));
    case ShellOp::WindowMinimize:
      window_.minimize();
      return done(Outcome::success());
    case ShellOp::WindowUnminimize:
      window_.unminimize();
      return done(Outcome::success());
    case ShellOp::WindowShow:
      window_.show();
      return done(Outcome::success());
    case ShellOp::WindowSetFocus:
      window_.set_focus();
      return done(Outcome::success());
    case ShellOp::EventEmit: {
      // The order matters: args is const, and operator[] on a const Json must not be used for a
      // key that is absent, so contains is asked first. A missing payload is sent as null.
      if (!args.is_object() || !args.contains("event") || !args["event"].is_string()) {
        return done(Outcome::failure("event.emit: key event must be a string"));
      }
      events_.emit(args["event"].get<std::string>(), args.value("payload", Json()));
      return done(Outcome::success());
    }
    case ShellOp::UpdaterCheck:
      return on_worker(
          [this] {
            auto found = updater_.check();
            // Posted from inside the work, so it is queued before on_worker posts the answer. An
            // empty result clears an earlier offer, while a check that throws leaves it in place.
            executor_.post_to_main([this, found] { offered_update_ = found; });
            if (!found) return Outcome::success();
            // The release's url and signature are left out of the answer; a later download reads
            // them from offered_update_, not from args.
            return Outcome::success(Json{{"version", found->version},
                                         {"currentVersion", found->current_version},
                                         {"notes", found->notes},
                                         {"date", found->pub_date}});
          },
          std::move(done));
    case ShellOp::UpdaterDownload: {
      if (!offered_update_) return done(Outcome::failure(std::string(kNoOfferedUpdate)));
      // The release is copied into the lambda, so the worker does not read offered_update_, which
      // a later check may change on the main thread.
      return on_worker(
          [this, update = *offered_update_] {
            updater_.download(update, [this](const Json& progress) { events_.emit(kUpdateProgressEvent, progress); });
            return Outcome::success();
          },
          std::move(done));
    }
    case ShellOp::UpdaterInstall:
      return on_worker(
          [this] {
            updater_.install();
            return Outcome::success();
          },
          std::move(done));
    case ShellOp::ProcessExit: {
      // {"code": 3} exits with 3; a missing code, "3" or 3.5 exits with 0. The object test comes
      // first because value() throws on other JSON types.
      const int code = args.is_object() && args.value("code", Json(0)).is_number_integer() ? args.value("code", 0) : 0;
      // Answered before the exit, as nothing after it would run once the process ends.
      done(Outcome::success());
      return process_.exit(code);
    }
    case ShellOp::ProcessRestart: {
      if (auto error = process_.restart()) return done(Outcome::failure(*error));
      return done(Outcome::success());
    }
  }
  // Every case above returns, so only a value that is none of the enumerators gets here.
  done(Outcome::failure("허용되지 않은 앱 기능이에요."));
}

}  // namespace orvane::shell
