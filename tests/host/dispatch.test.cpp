#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "capture_fakes.hpp"
#include "fakes.hpp"
#include "main/args.hpp"
#include "main/dispatcher.hpp"
#include "main/host_commands.hpp"
#include "main/worker_pool.hpp"

namespace orvane {
namespace {

// Runs "main" tasks when pumped and worker tasks at once on the calling thread.
class QueueExecutor final : public Executor {
 public:
  std::deque<std::function<void()>> main;
  int worker_tasks = 0;
  void post_to_main(std::function<void()> task) override { main.push_back(std::move(task)); }
  void post_to_worker(std::function<void()> task) override {
    ++worker_tasks;
    task();
  }
  void pump() {
    while (!main.empty()) {
      auto t = std::move(main.front());
      main.pop_front();
      t();
    }
  }
};

struct Harness {
  testing::FakeEnvironment env;
  testing::RecordingLauncher launcher;
  testing::FakeHost host;
  HostServices services = host.services(env, launcher);
  CommandTable table = build_command_table(services);
  QueueExecutor executor;
  Dispatcher dispatcher{table, executor};

  std::optional<Outcome> call(std::string_view name, const Json& args) {
    std::optional<Outcome> out;
    if (!dispatcher.dispatch(name, args, [&](Outcome o) { out = std::move(o); })) return std::nullopt;
    executor.pump();
    return out;
  }
};

TEST(Dispatch, NamesMatchExactly) {
  Harness h;
  for (const char* name : {"OPEN_EXTERNAL", "open_external ", "open", "pc_save", "", "Open_external"}) {
    EXPECT_FALSE(h.call(name, Json::object())) << name;
  }
  EXPECT_TRUE(h.call("open_external", Json{{"url", "https://a.example"}}));
  EXPECT_EQ(unknown_command_message("nope"), "unknown command: nope");
}

TEST(Dispatch, ArgumentErrorsNameCommandAndKeyAndRunNothing) {
  Harness h;
  h.env.vars["HOME"] = "/nonexistent-home-for-test";
  const auto missing = h.call("pc_save_file", Json{{"base64", ""}});
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->ok());
  EXPECT_NE(missing->error().find("pc_save_file"), std::string::npos);
  EXPECT_NE(missing->error().find("path"), std::string::npos);

  const auto wrong_type = h.call("open_external", Json{{"url", 42}});
  ASSERT_TRUE(wrong_type);
  EXPECT_NE(wrong_type->error().find("open_external"), std::string::npos);
  EXPECT_NE(wrong_type->error().find("url"), std::string::npos);
  EXPECT_TRUE(h.launcher.started.empty());

  const auto not_object = h.call("pc_open_settings", Json::array());
  ASSERT_TRUE(not_object);
  EXPECT_FALSE(not_object->ok());
  EXPECT_TRUE(h.launcher.started.empty());
}

// A call carries one JSON object: anything else fails before any body runs,
// for commands that read no key as much as for those that do.
TEST(Dispatch, ArgumentsThatAreNotOneObjectRunNoBody) {
  const std::vector<Json> not_objects = {Json::array({42}), Json(42),   Json("42"),
                                         Json(nullptr),     Json(true), Json::array()};
  for (const char* name :
       {"pc_capture", "pc_list_windows", "pc_permissions", "workflow_status", "workflow_start", "workflow_stop",
        "detect_local_api_keys", "detect_local_ai_subscriptions", "open_external", "pc_save_file"}) {
    for (const Json& args : not_objects) {
      Harness h;
      h.host.capture.monitor_list = {{"screen", {0, 0, 10, 10}, true}};
      h.host.capture.monitor_pictures["screen"] = testing::solid_picture(10, 10);
      h.env.vars["OPENAI_API_KEY"] = "sk-abcdefgh";
      const auto r = h.call(name, args);
      ASSERT_TRUE(r) << name;
      ASSERT_FALSE(r->ok()) << name << " " << args.dump();
      EXPECT_EQ(r->error().rfind(std::string("invalid arguments for command ") + name + ":", 0), 0u) << r->error();
      EXPECT_EQ(h.executor.worker_tasks, 0) << name;
      EXPECT_FALSE(h.host.workflow.recording.load()) << name;
      EXPECT_FALSE(h.host.tray.shown) << name;
    }
  }
}

TEST(Dispatch, TextThatIsNotUnicodeIsAnArgumentErrorNamingTheKey) {
  const std::string lone_surrogate = "\xED\xA0\x80";
  struct Case {
    const char* command;
    Json args;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"open_external", Json{{"url", "https://a.example/" + lone_surrogate}}, "url"},
      {"pc_save_file", Json{{"path", "~/a.jpg"}, {"base64", "aGk=" + lone_surrogate}}, "base64"},
      {"pc_open_settings", Json{{"kind", "screen"}, {"extra", Json::array({"ok", lone_surrogate})}}, "extra"},
      {"pc_capture", Json{{"windowId", 1}, {"note", Json{{"deep", "\xff"}}}}, "note"},
  };
  for (const auto& c : cases) {
    Harness h;
    const auto r = h.call(c.command, c.args);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error(), std::string("invalid arguments for command ") + c.command + ": key " + c.key +
                              " holds text that is not valid Unicode");
    EXPECT_TRUE(h.launcher.started.empty());
    EXPECT_EQ(h.executor.worker_tasks, 0);
  }
  Harness h;
  const auto bad_key = h.call("pc_permissions", Json{{lone_surrogate, 1}});
  EXPECT_EQ(bad_key->error(), "invalid arguments for command pc_permissions: a key name is not valid Unicode text");
  // Valid text of any script passes.
  EXPECT_TRUE(h.call("open_external", Json{{"url", "https://a.example/%EA%B0%80"}, {"memo", "가😀"}})->ok());
}

TEST(Dispatch, UnknownKeysAreIgnored) {
  Harness h;
  const auto r = h.call("open_external", Json{{"url", "https://a.example/x"}, {"extra", true}, {"windowId", 3}});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok());
  EXPECT_TRUE(r->value().is_null());
  ASSERT_EQ(h.launcher.started.size(), 1u);
  EXPECT_EQ(h.launcher.started[0].program, "xdg-open");
  EXPECT_EQ(h.launcher.started[0].args, std::vector<std::string>{"https://a.example/x"});
}

TEST(Dispatch, WorkerCommandsFinishOnMainAndFailuresCarryTheirText) {
  CommandTable table;
  table.add({"w_ok", RunsOn::Worker, [](const Json&) { return Outcome::success(7); }});
  table.add({"w_throw", RunsOn::Worker, [](const Json&) -> Outcome { throw std::runtime_error("task broke"); }});
  table.add({"m_throw", RunsOn::MainThread, [](const Json&) -> Outcome { throw std::runtime_error("main broke"); }});
  QueueExecutor ex;
  Dispatcher d(table, ex);
  std::vector<Outcome> results;
  auto collect = [&](Outcome o) { results.push_back(std::move(o)); };
  ASSERT_TRUE(d.dispatch("w_ok", Json::object(), collect));
  EXPECT_TRUE(results.empty()) << "a worker result is delivered on the main loop";
  ex.pump();
  ASSERT_TRUE(d.dispatch("w_throw", Json::object(), collect));
  ex.pump();
  ASSERT_TRUE(d.dispatch("m_throw", Json::object(), collect));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].value(), 7);
  EXPECT_EQ(results[1].error(), "task broke");
  EXPECT_EQ(results[2].error(), "main broke");
  EXPECT_EQ(ex.worker_tasks, 2);
}

// The app's arrangement: a real pool of worker threads, and a main loop that
// the test thread pumps.
class PoolExecutor final : public Executor {
 public:
  std::atomic<int> worker_posts{0};
  void post_to_main(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      main_.push_back(std::move(task));
    }
    ready_.notify_one();
  }
  void post_to_worker(std::function<void()> task) override {
    ++worker_posts;
    pool_.post(std::move(task));
  }
  template <class Done>
  void pump_until(Done done) {
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, std::chrono::seconds(5), [&] { return !main_.empty(); })) return;
        task = std::move(main_.front());
        main_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> main_;
  WorkerPool pool_{4};
};

// Notes the thread of every environment read.
class ThreadNotingEnvironment final : public platform::Environment {
 public:
  std::map<std::string, std::string, std::less<>> vars;
  mutable std::mutex mutex;
  mutable std::vector<std::thread::id> threads;
  std::optional<std::string> get(std::string_view name) const override {
    std::lock_guard lock(mutex);
    threads.push_back(std::this_thread::get_id());
    const auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

// Only pc_capture and pc_list_windows leave the main thread; the other ten run
// inside the dispatch, and every call completes on the main thread.
TEST(Dispatch, MainThreadCommandsNeverReachTheWorkerPool) {
  const std::thread::id main_thread = std::this_thread::get_id();
  ThreadNotingEnvironment env;
  env.vars["HOME"] = "/nonexistent-home-for-test";
  testing::RecordingLauncher launcher;
  testing::FakeHost host;
  host.capture.monitor_list = {{"screen", {0, 0, 10, 10}, true}};
  host.capture.monitor_pictures["screen"] = testing::solid_picture(10, 10);
  HostServices services = host.services(env, launcher);
  const CommandTable table = build_command_table(services);
  PoolExecutor executor;
  Dispatcher dispatcher(table, executor);

  const std::vector<std::tuple<std::string, Json, bool>> calls = {
      {"open_external", {{"url", "https://a.example"}}, false},
      {"pc_permissions", Json::object(), false},
      {"pc_request_screen_permission", Json::object(), false},
      {"pc_open_settings", {{"kind", "screen"}}, false},
      {"pc_list_windows", Json::object(), true},
      {"pc_capture", Json::object(), true},
      {"pc_capture", {{"windowId", 5}}, true},
      {"pc_save_file", {{"path", "~/a.jpg"}, {"base64", "aGk="}}, false},
      {"workflow_start", Json::object(), false},
      {"workflow_status", Json::object(), false},
      {"workflow_stop", Json::object(), false},
      {"detect_local_ai_subscriptions", Json::object(), false},
      {"detect_local_api_keys", Json::object(), false},
      // The keyring may wait on the session bus: never on the main thread.
      {"secret_put", {{"user", "u1"}, {"name", "n"}, {"value", "v"}}, true},
      {"secret_get", {{"user", "u1"}, {"name", "n"}}, true},
      {"secret_delete", {{"user", "u1"}, {"name", "n"}}, true},
      {"secret_clear_user", {{"user", "u1"}}, true},
      // Only hand-offs to the notifier, which never waits for the bus.
      {"notification_show", {{"tag", "r1"}, {"title", "t"}, {"body", "b"}}, false},
      {"notification_badge", {{"count", 1}}, false},
  };
  std::set<std::string> names;
  for (const auto& [name, args, on_worker] : calls) {
    names.insert(name);
    const int posts_before = executor.worker_posts.load();
    {
      std::lock_guard lock(env.mutex);
      env.threads.clear();
    }
    {
      std::lock_guard lock(host.capture.mutex);
      host.capture.threads.clear();
    }
    std::optional<std::thread::id> completed_on;
    ASSERT_TRUE(dispatcher.dispatch(name, args, [&](Outcome) { completed_on = std::this_thread::get_id(); }));
    EXPECT_EQ(completed_on.has_value(), !on_worker) << name << ": a main-thread command completes inside the call";
    executor.pump_until([&] { return completed_on.has_value(); });
    ASSERT_TRUE(completed_on) << name;
    EXPECT_EQ(*completed_on, main_thread) << name;
    EXPECT_EQ(executor.worker_posts.load() - posts_before, on_worker ? 1 : 0) << name;
    EXPECT_EQ(table.find(name)->runs_on, on_worker ? RunsOn::Worker : RunsOn::MainThread) << name;
    std::vector<std::thread::id> seen = env.threads;
    // After workflow_start the recorder thread enumerates windows too.
    if (name.starts_with("pc_")) seen.insert(seen.end(), host.capture.threads.begin(), host.capture.threads.end());
    for (const auto& id : seen) EXPECT_EQ(id == main_thread, !on_worker) << name;
    if (on_worker && name.starts_with("pc_")) {
      EXPECT_FALSE(host.capture.threads.empty()) << name;
    }
  }
  EXPECT_EQ(names.size(), 18u);
  EXPECT_EQ(table.size(), 18u);
}

TEST(Dispatch, OptionalWindowIdTreatsAbsentAndNullAlike) {
  auto read = [](const Json& a) { return Args("pc_capture", a).optional_u32("windowId"); };
  EXPECT_EQ(read(Json::object()), std::nullopt);
  EXPECT_EQ(read(Json{{"windowId", nullptr}}), std::nullopt);
  EXPECT_EQ(read(Json{{"windowId", 4294967295u}}), 4294967295u);
  EXPECT_THROW(read(Json{{"windowId", -1}}), ArgumentError);
  EXPECT_THROW(read(Json{{"windowId", 4294967296ull}}), ArgumentError);
  EXPECT_THROW(read(Json{{"windowId", "12"}}), ArgumentError);
  EXPECT_THROW(read(Json{{"windowId", 1.5}}), ArgumentError);
}

TEST(Dispatch, OpenSettingsPicksThePage) {
  Harness h;
  for (const auto& [kind, page] : std::vector<std::pair<std::string, std::string>>{
           {"microphone", "microphone"}, {"Microphone", "privacy"}, {"screen", "privacy"}, {"", "privacy"}}) {
    h.launcher.started.clear();
    const auto r = h.call("pc_open_settings", Json{{"kind", kind}});
    ASSERT_TRUE(r && r->ok()) << kind;
    ASSERT_EQ(h.launcher.started.size(), 1u);
    EXPECT_EQ(h.launcher.started[0].args, std::vector<std::string>{page}) << kind;
  }
  h.launcher.fail_with = "No such file or directory";
  const auto r = h.call("pc_open_settings", Json{{"kind", "screen"}});
  EXPECT_EQ(r->error(), "No such file or directory");
}

}  // namespace
}  // namespace orvane
