#include <gtest/gtest.h>

#include <deque>

#include "capture_fakes.hpp"
#include "fakes.hpp"
#include "main/args.hpp"
#include "main/dispatcher.hpp"
#include "main/host_commands.hpp"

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
  ASSERT_TRUE(d.dispatch("w_ok", {}, collect));
  EXPECT_TRUE(results.empty()) << "a worker result is delivered on the main loop";
  ex.pump();
  ASSERT_TRUE(d.dispatch("w_throw", {}, collect));
  ex.pump();
  ASSERT_TRUE(d.dispatch("m_throw", {}, collect));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].value(), 7);
  EXPECT_EQ(results[1].error(), "task broke");
  EXPECT_EQ(results[2].error(), "main broke");
  EXPECT_EQ(ex.worker_tasks, 2);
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
