/*
 * Tests the storing of secrets per user and name at three levels. The command tests go through a
 * harness whose host holds a fake store, and look at its entries directly. The SessionKeyring
 * tests use the real store on the session bus and are skipped without one. The deadline tests
 * start a private bus with a service that swallows calls, then run this same program again as a
 * child on that bus. An environment variable tells the two runs apart and carries the bus address.
 */
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "command_harness.hpp"
#include "main/secret_commands.hpp"
#include "platform/libsecret/secret_store.libsecret.hpp"

// POSIX leaves this declaration to the program. The bus daemon gets the list as it is, the child
// test run a copy with one more entry.
extern char** environ;

namespace orvane {
namespace {

// The key-store commands run on workers: the store may wait on the session bus.
struct SecretHarness : testing::CommandHarness {
  SecretHarness() : CommandHarness(RunsOn::Worker) {}
};

// A second put under the same user and name replaces the value. The value is a plain string that
// happens to hold JSON and comes back unparsed. A missing entry reads as null, and delete reports
// whether there was something to remove.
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

TEST(SecretCommands, ClearUserTakesEveryNameOfThatUserOnly) {
  SecretHarness h;
  for (const char* name : {"vane_config_r1", "vane_config_tab-2", "other"}) {
    EXPECT_TRUE(h.call("secret_put", {{"user", "u1"}, {"name", name}, {"value", "v"}}).ok());
  }
  EXPECT_TRUE(h.call("secret_put", {{"user", "u2"}, {"name", "vane_config_r1"}, {"value", "kept"}}).ok());
  // The result is the number of entries removed, so a second clear gives 0 and is still a success.
  EXPECT_EQ(h.call("secret_clear_user", {{"user", "u1"}}).value(), 3);
  EXPECT_EQ(h.call("secret_clear_user", {{"user", "u1"}}).value(), 0);
  EXPECT_EQ(h.call("secret_get", {{"user", "u2"}, {"name", "vane_config_r1"}}).value(), "kept");
  // "u*" is refused as a user name, not matched as a pattern against u1 and u2. A call without a
  // user fails too and does not mean everyone; the one entry left is the one of u2.
  EXPECT_FALSE(h.call("secret_clear_user", {{"user", "u*"}}).ok());
  EXPECT_FALSE(h.call("secret_clear_user", Json::object()).ok());
  EXPECT_EQ(h.host.secrets.entries.size(), 1u);
}

TEST(SecretCommands, RefuseBadNamesAndOversizedValues) {
  SecretHarness h;
  // Each entry breaks one rule and is otherwise well formed, so a failure points at that rule. The
  // long ones hold a name of 201 characters and a value of 16385.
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
    // Cutting the dump to 80 characters keeps the 16 KB value out of the failure message.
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
    // GTEST_SKIP leaves SetUp at once and the test body is not run, but TearDown still is. The
    // store is then null, which is why TearDown tests it.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no D-Bus session";
    store = platform::make_system_secret_store();
    std::random_device random;
    // The keyring may be shared with other runs, so a random user name keeps their entries out of
    // the results.
    user = "test-" + std::to_string(random());
  }
  void TearDown() override {
    // Removing "n" is enough here, because the test that stores other names empties its users with
    // remove_all.
    if (store) store->remove(user, "n");
  }
  std::unique_ptr<platform::SecretStore> store;
  std::string user;
};

TEST_F(SessionKeyring, RoundTripsThroughTheDaemon) {
  EXPECT_EQ(store->get(user, "n"), std::nullopt);
  store->put(user, "n", "첫 값 {\"apiKey\":\"sk-test\"}");
  // After the second put a single remove leaves nothing, which shows that the first value was
  // replaced and not kept as a second entry.
  store->put(user, "n", "두 번째 값");
  EXPECT_EQ(store->get(user, "n"), "두 번째 값");
  EXPECT_EQ(store->get(user + "-other", "n"), std::nullopt);
  EXPECT_TRUE(store->remove(user, "n"));
  EXPECT_EQ(store->get(user, "n"), std::nullopt);
}

TEST_F(SessionKeyring, ClearsEveryEntryOfTheUserAndNoOther) {
  // This name begins with the first user's whole name, so a store that matched users by prefix
  // would remove the "kept" entry too.
  const std::string other = user + "-other";
  for (const char* name : {"n", "vane_config_r1", "vane_config_r2"}) store->put(user, name, "sk-test");
  store->put(other, "vane_config_r1", "kept");
  EXPECT_EQ(store->remove_all(user), 3u);
  EXPECT_EQ(store->get(user, "vane_config_r1"), std::nullopt);
  EXPECT_EQ(store->get(user, "vane_config_r2"), std::nullopt);
  EXPECT_EQ(store->get(other, "vane_config_r1"), "kept");
  EXPECT_EQ(store->remove_all(user), 0u);
  EXPECT_EQ(store->remove_all(other), 1u);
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
  // With 50 sorted samples ms[25] is the upper of the two middle values. The times are printed and
  // not asserted, so a slow machine does not fail the test.
  std::printf("[bench] keyring read: median %.2f ms, max %.2f ms (aim < 5 ms per send)\n", ms[ms.size() / 2],
              ms.back());
}

// A Secret Service that takes every call and never answers (a prompt nobody
// answers, a hung daemon), on a private bus of its own.
class SilentSecretService {
 public:
  // Builds the service in steps: start the daemon, read its address, connect, install the filter,
  // claim the name. A step that fails returns early with ready_ still false, and the destructor
  // releases whatever exists by then.
  SilentSecretService() {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon prints its address to standard output, which becomes the write end of the pipe.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // With --nofork the daemon keeps the process id that the spawn returned, so the destructor can
    // signal it and wait for it.
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"), const_cast<char*>("--nofork"),
                    const_cast<char*>("--print-address"), nullptr};
    const bool started = posix_spawnp(&daemon_, "dbus-daemon", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end. Otherwise the read loop would not see end
    // of file if the daemon died before printing a line.
    close(out[1]);
    if (!started) {
      // A failed spawn leaves the process id unspecified, and the destructor acts on values above
      // 0.
      daemon_ = 0;
      close(out[0]);
      return;
    }
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
    GError* error = nullptr;
    // Opens a connection of its own instead of the process's shared bus connection. The
    // message-bus flag makes GDBus register with the daemon, which is needed before a name can be
    // claimed.
    connection_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection_) {
      g_clear_error(&error);
      return;
    }
    // Every call to us is swallowed: no answer, no error.
    g_dbus_connection_add_filter(
        connection_,
        [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) -> GDBusMessage* {
          if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            // A filter owns the message it is given, so one that is dropped must be released here.
            // Replies pass through, or the RequestName call below would get no answer.
            g_object_unref(message);
            return nullptr;
          }
          return message;
        },
        nullptr, nullptr);
    // The name is claimed after the filter is in place, so no call sent to it can arrive
    // unfiltered.
    GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", "org.freedesktop.secrets", 4u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
      g_clear_error(&error);
      return;
    }
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    ready_ = result == 1;  // primary owner
  }
  // A copy would release the connection and stop the daemon a second time.
  SilentSecretService(const SilentSecretService&) = delete;
  SilentSecretService& operator=(const SilentSecretService&) = delete;
  ~SilentSecretService() {
    if (connection_) g_object_unref(connection_);
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      // Waiting collects the ended daemon, so it does not stay behind as a zombie process.
      waitpid(daemon_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }

 private:
  pid_t daemon_ = 0;
  std::string address_;
  GDBusConnection* connection_ = nullptr;
  bool ready_ = false;
};

// When set, this process is the child: it runs the calls and the parent test skips. When unset, it
// is the other way round.
constexpr const char* kSilentBusVariable = "ORVANE_TEST_SILENT_SECRET_BUS";

// Runs in a child process whose session bus is the silent one, so nothing of
// this process's own bus connection is reused.
TEST(SecretStoreDeadline, EveryCallGivesUpWithTheKoreanText) {
  const char* bus = std::getenv(kSilentBusVariable);
  if (bus == nullptr) GTEST_SKIP() << "started by GivesUpOnAServiceThatNeverAnswers";
  // Must come before the store is made, because GLib shares one session connection per process and
  // reads the address when it first connects.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
  const auto store = platform::make_libsecret_store(std::chrono::milliseconds(300));
  const std::string timed_out(platform::kSecretStoreTimedOut);
  // The bus gives up by itself only after 25 s: an answer well before that is the deadline's.
  auto failure_of = [](auto call) -> std::string {
    const auto start = std::chrono::steady_clock::now();
    // Stays in place if the call returns normally, so the comparison with the timeout text then
    // fails. Other exception types are not caught here.
    std::string text = "no failure";
    try {
      call();
    } catch (const platform::SecretStoreError& e) {
      text = e.what();
    }
    // Ten seconds leaves a slow machine plenty of room over the 300 ms deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the call was not cut off";
    return text;
  };
  EXPECT_EQ(failure_of([&] { store->put("u1", "vane_config_r1", "{\"apiKey\":\"sk-x\"}"); }), timed_out);
  EXPECT_EQ(failure_of([&] { store->get("u1", "vane_config_r1"); }), timed_out);
  EXPECT_EQ(failure_of([&] { store->remove("u1", "vane_config_r1"); }), timed_out);
  EXPECT_EQ(failure_of([&] { store->remove_all("u1"); }), timed_out);
}

TEST(SecretStoreDeadline, GivesUpOnAServiceThatNeverAnswers) {
  if (std::getenv(kSilentBusVariable) != nullptr) GTEST_SKIP() << "the child's own run";
  // Has to live until the child has been waited for, since its destructor stops the bus the child
  // is using.
  const SilentSecretService service;
  if (!service.ready()) GTEST_SKIP() << "no dbus-daemon for a private bus";
  const std::string variable = std::string(kSilentBusVariable) + "=" + service.address();
  const std::string filter = "--gtest_filter=SecretStoreDeadline.EveryCallGivesUpWithTheKoreanText";
  char* argv[] = {const_cast<char*>("orvane-host-unit-tests"), const_cast<char*>(filter.c_str()), nullptr};
  // The list holds pointers, not copies: the strings variable and filter must outlive the spawn
  // call. The list itself must end with a null pointer.
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  pid_t child = 0;
  // /proc/self/exe is this very test program; the first argument is only a label.
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has meaning only after a normal exit, so a child ended by a signal counts as a
  // failure too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's calls did not all give up in time";
}

}  // namespace
}  // namespace orvane
