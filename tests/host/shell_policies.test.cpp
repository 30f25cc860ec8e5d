// The shell's decisions that both web-view backends share, without a window.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "fakes.hpp"
#include "shell/context_menu_policy.hpp"
#include "shell/crash_reload.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/permission_policy.hpp"
#include "shell/shell_operation_router.hpp"

namespace orvane::shell {
namespace {

using namespace std::chrono_literals;

TEST(NavigationPolicy, OurOriginIsExact) {
  EXPECT_TRUE(is_our_uri("orvane://app"));
  EXPECT_TRUE(is_our_uri("orvane://app/"));
  EXPECT_TRUE(is_our_uri("orvane://app/index.html#/chat"));
  EXPECT_FALSE(is_our_uri("orvane://application/index.html"));
  EXPECT_FALSE(is_our_uri("orvane://app.evil.example/"));
  EXPECT_FALSE(is_our_uri("orvane://ap"));
  EXPECT_FALSE(is_our_uri("https://orvane://app/"));
  EXPECT_FALSE(is_our_uri(""));
}

// The answer depends on address, cause and new_window together, so each row fixes all three. A
// foreign address opens outside on a link click, is refused on a form, history step or reload, and
// is allowed for Other.
TEST(NavigationPolicy, Decisions) {
  using C = NavigationCause;
  using D = NavigationDecision;
  struct Case {
    const char* uri;
    C cause;
    bool new_window;
    D expected;
  };
  // new_window changes the outcome for the same address and cause: example.com with Other is Allow
  // in place but OpenOutside as a new window. Even our own page goes outside when a new window is
  // asked for.
  const Case cases[] = {
      {"orvane://app/index.html", C::Other, false, D::Allow},
      {"orvane://app/index.html", C::Reload, false, D::Allow},
      {"about:blank", C::Other, false, D::Allow},
      {"https://example.com/", C::LinkClicked, false, D::OpenOutside},
      {"https://example.com/", C::FormSubmitted, false, D::Refuse},
      {"https://example.com/", C::BackForward, false, D::Refuse},
      {"https://example.com/", C::Reload, false, D::Refuse},
      // Loaded in a frame or by script: undone at commit in the main frame.
      {"https://example.com/", C::Other, false, D::Allow},
      {"https://example.com/", C::Other, true, D::OpenOutside},
      {"orvane://app/index.html", C::LinkClicked, true, D::OpenOutside},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.uri, c.cause, c.new_window), c.expected)
        << c.uri << " cause " << static_cast<int>(c.cause) << " new window " << c.new_window;
  }
  // The check made after a page has loaded is stricter than the one before it: decide_navigation
  // lets about:blank through, yet must_return_home still reports it as a place to leave.
  EXPECT_TRUE(must_return_home("https://example.com/"));
  EXPECT_TRUE(must_return_home("about:blank"));
  EXPECT_FALSE(must_return_home("orvane://app/index.html"));
}

// plan_context_menu answers in two parts: which of the engine's entries stay, and whether to add
// our own opener for the link. The opener depends on the link address, not just on an OpenLink
// entry being offered.
TEST(ContextMenuPolicy, KeepsEditingAndCopyingOnceAndOpensOnlyAcceptedLinksOutside) {
  using A = ContextMenuAction;
  struct Case {
    std::vector<A> offered;
    std::string_view link;
    bool open_outside;
    // One flag per offered entry, in the same order. Comparing vectors also compares their
    // lengths, so a plan with a flag too few or too many fails as well.
    std::vector<bool> keep;
  };
  const std::vector<Case> cases = {
      // A link: the engine's openers and downloads go, ours comes first.
      {{A::OpenLink, A::OpenLink, A::Other, A::CopyLinkAddress},
       "https://a.example/f.zip",
       true,
       {false, false, false, true}},
      {{A::OpenLink, A::CopyLinkAddress}, "HTTP://a.example", true, {false, true}},
      // Links open_external refuses get no opener at all.
      {{A::OpenLink, A::CopyLinkAddress}, "orvane://app/chat", false, {false, true}},
      {{A::OpenLink}, "javascript:alert(1)", false, {false}},
      {{A::OpenLink}, "https://a.example/a b", false, {false}},
      // An editable field; separators and unknown entries (spelling, input methods, inspect) go, repeats stay once.
      {{A::Cut, A::Copy, A::Paste, A::Other, A::SelectAll, A::Other, A::Copy},
       "",
       false,
       {true, true, true, false, true, false, false}},
      // An image, or the page itself: nothing is left to show.
      {{A::Other, A::Other, A::Other}, "", false, {false, false, false}},
      {{}, "", false, {}},
  };
  for (const auto& c : cases) {
    const auto plan = plan_context_menu(c.offered, c.link);
    EXPECT_EQ(plan.open_link_outside, c.open_outside) << c.link;
    EXPECT_EQ(plan.keep, c.keep) << c.link;
    // A plan is empty only when it has neither a kept entry nor our opener. In the last row
    // nothing is offered, so none_of over no flags is true and the plan must count as empty.
    EXPECT_EQ(plan.empty(), !c.open_outside && std::ranges::none_of(c.keep, [](bool k) { return k; })) << c.link;
  }
}

// Our page gets the microphone and the device list; a request that joins microphone and camera is
// refused whole, not granted in part.
TEST(PermissionPolicy, MicrophoneForOurOriginOnly) {
  using P = PermissionRequest;
  EXPECT_TRUE(allow_permission("orvane://app/index.html", P::Microphone));
  EXPECT_TRUE(allow_permission("orvane://app/index.html", P::DeviceList));
  for (const P refused : {P::Camera, P::MicrophoneAndCamera, P::Other}) {
    EXPECT_FALSE(allow_permission("orvane://app/index.html", refused)) << static_cast<int>(refused);
  }
  // The kinds our page is granted are refused for another origin, and an empty origin is treated
  // as foreign.
  for (const P any : {P::Microphone, P::DeviceList, P::Camera}) {
    EXPECT_FALSE(allow_permission("https://example.com/", any)) << static_cast<int>(any);
    EXPECT_FALSE(allow_permission("", any)) << static_cast<int>(any);
  }
}

// on_crash takes the time of the crash and returns how long to wait before reloading. The gap runs
// from the previous crash, not the first: the crash at 11 s is 9 s after the one at 2 s and is
// paused, while the one at 30 s comes 19 s later and reloads at once.
TEST(CrashReload, AtOnceThenPausedWhileItKeepsCrashing) {
  CrashReload policy;
  const auto t0 = CrashReload::Clock::time_point{} + 1h;
  EXPECT_EQ(policy.on_crash(t0), 0ms);
  EXPECT_EQ(policy.on_crash(t0 + 2s), 3000ms);
  EXPECT_EQ(policy.on_crash(t0 + 11s), 3000ms);  // 9 s after the previous crash
  EXPECT_EQ(policy.on_crash(t0 + 30s), 0ms);
  // A first crash right after start is not "again soon".
  CrashReload fresh;
  // The clock's zero point is used on purpose. A policy that kept a default time point as its
  // "last crash" would see a gap of zero here and pause the very first reload.
  EXPECT_EQ(fresh.on_crash(CrashReload::Clock::time_point{}), 0ms);
}

// --- the shell-operation switch ---

class QueuedExecutor final : public Executor {
 public:
  // Posting only queues the task, so nothing runs until drain, and then on the test's own thread.
  // That keeps the hand-offs between worker and main in a repeatable order without locks.
  std::deque<std::function<void()>> main, worker;
  void post_to_main(std::function<void()> task) override { main.push_back(std::move(task)); }
  void post_to_worker(std::function<void()> task) override { worker.push_back(std::move(task)); }
  // Workers first, as the real pool would finish them before their answers arrive.
  void drain() {
    // Both queues are looked at again on every turn, because a running task may post more work to
    // either. The loop ends only when both are empty.
    while (!worker.empty() || !main.empty()) {
      auto& queue = worker.empty() ? main : worker;
      // The task is moved out and popped before it runs, so the queue no longer holds it if it
      // posts more tasks or throws.
      auto task = std::move(queue.front());
      queue.pop_front();
      task();
    }
  }
};

// Stands in for a real window with fixed facts. Inner and outer size differ, so a router that
// mixed them up would be noticed. Visibility follows the minimized flag, which lets a test see the
// effect of an action through a later query.
class FakeWindow final : public WindowControl {
 public:
  bool minimized = false;
  std::vector<std::string> actions;
  std::string title() override { return "Orvane"; }
  WindowSize inner_size() override { return {1200, 800}; }
  WindowSize outer_size() override { return {1210, 840}; }
  WindowPosition position() override { return {5, 7}; }
  bool is_minimized() override { return minimized; }
  bool is_maximized() override { return false; }
  bool is_visible() override { return !minimized; }
  bool is_focused() override { return true; }
  bool prefers_dark() override { return true; }
  void minimize() override { actions.push_back("minimize"), minimized = true; }
  void unminimize() override { actions.push_back("unminimize"), minimized = false; }
  void show() override { actions.push_back("show"); }
  void set_focus() override { actions.push_back("set_focus"); }
};

// The test scripts this service: next is what check reports, with an empty value meaning no
// update, and downloaded keeps the versions that were really asked for.
class FakeUpdates final : public UpdateService {
 public:
  std::optional<AvailableUpdate> next;
  std::vector<std::string> downloaded;
  bool fail_install = false;
  std::optional<AvailableUpdate> check() override { return next; }
  void download(const AvailableUpdate& u, const std::function<void(const Json&)>& progress) override {
    downloaded.push_back(u.version);
    // Progress is reported once, before download returns, which is enough to see whether the
    // router forwards it as an event.
    progress(Json{{"event", "Finished"}});
  }
  void install() override {
    if (fail_install) throw std::runtime_error("설치하지 못했어요.");
  }
};

class RecordingEvents final : public EventSink {
 public:
  std::vector<std::pair<std::string, Json>> sent;
  // The name is copied into a string, since a string_view may point at text that is gone by the
  // time the test reads it.
  void emit(std::string_view event, const Json& payload) override { sent.emplace_back(std::string(event), payload); }
};

class ShellOperationRouterTest : public ::testing::Test {
 protected:
  // Declaration order matters here. Members are built from top to bottom and destroyed in reverse,
  // so everything process and router are built from, including exited, has to stand above them.
  QueuedExecutor executor;
  FakeWindow window;
  FakeUpdates updates;
  RecordingEvents events;
  testing::RecordingLauncher launcher;
  std::optional<int> exited;
  ProcessService process{launcher, [this](int code) { exited = code; }};
  ShellOperationRouter router{window, events, executor, updates, process};

  // Runs one operation to its end. The name must be one that parse_shell_op knows, since its
  // result is dereferenced directly.
  Outcome call(std::string_view name, const Json& args = Json::object()) {
    std::optional<Outcome> result;
    router.perform(*parse_shell_op(name), args, [&](Outcome o) { result = std::move(o); });
    // The answer may come from a queued task, and the callback writes to a local variable, so the
    // queues have to be emptied before this function reads the result and returns.
    executor.drain();
    EXPECT_TRUE(result.has_value()) << name << " never answered";
    return result.value_or(Outcome::failure("no answer"));
  }
};

TEST_F(ShellOperationRouterTest, WindowFactsAndActions) {
  EXPECT_EQ(call("window.title").value(), "Orvane");
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(call("window.inner_size").value(), (Json{{"width", 1200}, {"height", 800}}));
  EXPECT_EQ(call("window.outer_size").value(), (Json{{"width", 1210}, {"height", 840}}));
  EXPECT_EQ(call("window.position").value(), (Json{{"x", 5}, {"y", 7}}));
  EXPECT_EQ(call("window.theme").value(), "dark");
  EXPECT_EQ(call("app.identifier").value(), std::string(kIdentifier));
  EXPECT_EQ(call("app.version").value(), std::string(kVersion));
  EXPECT_TRUE(call("window.minimize").ok());
  EXPECT_EQ(call("window.is_minimized").value(), true);
  EXPECT_EQ(call("window.is_visible").value(), false);
  EXPECT_TRUE(call("window.unminimize").ok());
  EXPECT_TRUE(call("window.set_focus").ok());
  // The whole list is compared, so window.set_focus is also shown not to call show or unminimize
  // by itself.
  EXPECT_EQ(window.actions, (std::vector<std::string>{"minimize", "unminimize", "set_focus"}));
}

TEST_F(ShellOperationRouterTest, EventEmitNeedsAStringName) {
  EXPECT_TRUE(call("event.emit", {{"event", "x"}, {"payload", {{"a", 1}}}}).ok());
  ASSERT_EQ(events.sent.size(), 1u);
  EXPECT_EQ(events.sent[0].first, "x");
  EXPECT_EQ(events.sent[0].second, (Json{{"a", 1}}));
  EXPECT_FALSE(call("event.emit", {{"event", 3}}).ok());
  EXPECT_FALSE(call("event.emit", Json::array()).ok());
  // The two refused calls, one with a number as name and one with an array instead of an object,
  // must not have sent anything.
  EXPECT_EQ(events.sent.size(), 1u);
}

TEST_F(ShellOperationRouterTest, DownloadOnlyWhatTheLastCheckOffered) {
  // Without a check first there is no offer to download, and the call fails with the fixed
  // message.
  EXPECT_EQ(call("updater.download").error(), kNoOfferedUpdate);
  updates.next = AvailableUpdate{
      .version = "0.5.47", .current_version = "0.5.46", .notes = "n", .pub_date = "d", .url = "", .signature = ""};
  const Outcome found = call("updater.check");
  // The page sees current_version as currentVersion and pub_date as date. The address and
  // signature are left out of the answer.
  EXPECT_EQ(found.value(), (Json{{"version", "0.5.47"}, {"currentVersion", "0.5.46"}, {"notes", "n"}, {"date", "d"}}));
  EXPECT_TRUE(call("updater.download").ok());
  EXPECT_EQ(updates.downloaded, std::vector<std::string>{"0.5.47"});
  ASSERT_FALSE(events.sent.empty());
  EXPECT_EQ(events.sent.back().first, kUpdateProgressEvent);
  // A later check that finds nothing withdraws the offer.
  updates.next.reset();
  EXPECT_TRUE(call("updater.check").value().is_null());
  EXPECT_EQ(call("updater.download").error(), kNoOfferedUpdate);
  // Still one download: the refused request did not reach the service.
  EXPECT_EQ(updates.downloaded.size(), 1u);
}

TEST_F(ShellOperationRouterTest, WorkerFailuresAndExit) {
  updates.fail_install = true;
  // An exception thrown by the service becomes a failed outcome carrying its text, instead of
  // escaping through the executor.
  EXPECT_EQ(call("updater.install").error(), "설치하지 못했어요.");
  EXPECT_TRUE(call("process.exit", {{"code", 3}}).ok());
  EXPECT_EQ(exited, 3);
  // A code that is not a number falls back to 0 and the call still succeeds. The previous exit
  // left 3 behind, so reading 0 shows the handler ran again.
  EXPECT_TRUE(call("process.exit", {{"code", "x"}}).ok());
  EXPECT_EQ(exited, 0);
}

}  // namespace
}  // namespace orvane::shell
