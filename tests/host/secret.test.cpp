#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "capture_fakes.hpp"
#include "fakes.hpp"
#include "main/dispatcher.hpp"
#include "main/host_commands.hpp"
#include "main/secret_commands.hpp"

namespace orvane {
namespace {

struct SecretHarness {
  testing::FakeEnvironment env;
  testing::RecordingLauncher launcher;
  testing::FakeHost host;
  HostServices services = host.services(env, launcher);
  CommandTable table = build_command_table(services);

  Outcome call(const std::string& name, const Json& args) {
    const auto* command = table.find(name);
    EXPECT_NE(command, nullptr) << name;
    EXPECT_EQ(command->runs_on, RunsOn::Worker) << name;
    return run_guarded(*command, args);
  }
};

TEST(SecretCommands, KeepReplaceReadAndDeletePerUser) {
  SecretHarness h;
  EXPECT_TRUE(h.call("secret_put", {{"user", "u1"}, {"name", "vane_config_r1"}, {"value", "{\"a\":1}"}}).ok());
  EXPECT_TRUE(h.call("secret_put", {{"user", "u1"}, {"name", "vane_config_r1"}, {"value", "{\"a\":2}"}}).ok());
  EXPECT_EQ(h.call("secret_get", {{"user", "u1"}, {"name", "vane_config_r1"}}).value(), "{\"a\":2}");
  // Another user of the same machine does not see it.
  EXPECT_TRUE(h.call("secret_get", {{"user", "u2"}, {"name", "vane_config_r1"}}).value().is_null());
  EXPECT_EQ(h.call("secret_delete", {{"user", "u1"}, {"name", "vane_config_r1"}}).value(), true);
  EXPECT_EQ(h.call("secret_delete", {{"user", "u1"}, {"name", "vane_config_r1"}}).value(), false);
  EXPECT_TRUE(h.call("secret_get", {{"user", "u1"}, {"name", "vane_config_r1"}}).value().is_null());
}

TEST(SecretCommands, RefuseBadNamesAndOversizedValues) {
  SecretHarness h;
  const Json bad[] = {
      {{"user", ""}, {"name", "n"}, {"value", "v"}},
      {{"user", "u1"}, {"name", "a b"}, {"value", "v"}},
      {{"user", "u1"}, {"name", "../x"}, {"value", "v"}},
      {{"user", "u1"}, {"name", std::string(201, 'n')}, {"value", "v"}},
      {{"user", "u1"}, {"name", "n"}, {"value", std::string(16 * 1024 + 1, 'v')}},
      {{"user", "u1"}, {"name", "n"}, {"value", 5}},
      {{"name", "n"}, {"value", "v"}},
  };
  for (const auto& args : bad) {
    const auto outcome = h.call("secret_put", args);
    EXPECT_FALSE(outcome.ok()) << args.dump().substr(0, 80);
  }
  EXPECT_TRUE(h.host.secrets.entries.empty());
}

TEST(SecretCommands, PassTheStoreFailureOnAsText) {
  SecretHarness h;
  h.host.secrets.fail_with = "The name org.freedesktop.secrets was not provided";
  const auto outcome = h.call("secret_get", {{"user", "u1"}, {"name", "n"}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "The name org.freedesktop.secrets was not provided");
}

// The real Secret Service of the test session (scripts/with-keyring.sh).
class SessionKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no D-Bus session";
    store = platform::make_system_secret_store();
    std::random_device random;
    user = "test-" + std::to_string(random());
  }
  void TearDown() override {
    if (store) store->remove(user, "n");
  }
  std::unique_ptr<platform::SecretStore> store;
  std::string user;
};

TEST_F(SessionKeyring, RoundTripsThroughTheDaemon) {
  EXPECT_EQ(store->get(user, "n"), std::nullopt);
  store->put(user, "n", "첫 값 {\"apiKey\":\"sk-test\"}");
  store->put(user, "n", "두 번째 값");
  EXPECT_EQ(store->get(user, "n"), "두 번째 값");
  EXPECT_EQ(store->get(user + "-other", "n"), std::nullopt);
  EXPECT_TRUE(store->remove(user, "n"));
  EXPECT_EQ(store->get(user, "n"), std::nullopt);
}

// Benchmark figure, not a limit: one read as a send makes it.
TEST_F(SessionKeyring, PrintsTheReadTime) {
  store->put(user, "n", R"({"apiKey":"sk-test","aiProvider":"claude","model":"claude-sonnet-5"})");
  std::vector<double> ms;
  for (int i = 0; i < 50; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(store->get(user, "n").has_value());
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("[bench] keyring read: median %.2f ms, max %.2f ms (aim < 5 ms per send)\n", ms[ms.size() / 2],
              ms.back());
}

}  // namespace
}  // namespace orvane
