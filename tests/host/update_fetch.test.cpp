/*
 * Checks which addresses an update fetch may use and what ends a fetch early. The rule tests call
 * the address predicates directly; the others run real fetches against a loopback server whose
 * routes are scripted per test, and its list of requested paths shows what got through. Those
 * tests start from patient_limits and tighten just the limit they are about, so a failure points
 * to one rule.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "loopback_http.hpp"
#include "shell/http_fetch.hpp"

namespace orvane::shell {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttp;

// Turns a failure into its text so a test can search it for expected words. When nothing is
// thrown, the placeholder text contains none of those words and the search fails too.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// Limits long enough that only the rule under test can end a fetch early.
FetchLimits patient_limits() {
  // The low-speed floor is 1 byte over 60 seconds, far below the trickling route's roughly 1000
  // bytes per second, and the 60 s total outlasts the 30 s stall, so neither can end those fetches
  // before the stop request does.
  return {.max_bytes = 1 << 20,
          .max_redirects = 10,
          .connect_timeout = 10s,
          .total_timeout = 60s,
          .low_speed_bytes = 1,
          .low_speed_seconds = 60,
          .loopback_http = true};
}

TEST(UpdateFetchRules, WhereAFetchMayGo) {
  const struct {
    const char* url;
    bool release_build;
    bool development_build;
  } first[] = {
      {"https://u.example/manifest.json", true, true},
      {"HTTPS://U.EXAMPLE/manifest.json", true, true},
      {"http://127.0.0.1:4000/updates/manifest.json", false, true},
      {"http://localhost/m", false, true},
      {"http://[::1]:80/m", false, true},
      {"http://u.example/m", false, false},
      {"http://127.0.0.1.u.example/m", false, false},
      {"http://127.0.0.1@u.example/m", false, false},
      {"ftp://127.0.0.1/m", false, false},
      {"file:///etc/passwd", false, false},
      {"127.0.0.1/m", false, false},
      {"", false, false},
  };
  for (const auto& c : first) {
    EXPECT_EQ(is_allowed_update_url(c.url, false), c.release_build) << c.url;
    EXPECT_EQ(is_allowed_update_url(c.url, true), c.development_build) << c.url;
  }
  // A redirect is judged by where it comes from as well as where it goes: the same loopback target
  // is fine from loopback http and refused from https. With the flag off, even loopback to
  // loopback is refused.
  const struct {
    const char* from;
    const char* to;
    bool loopback_http;
    bool allowed;
  } next[] = {
      {"https://u.example/a", "https://cdn.example/b", false, true},
      {"https://u.example/a", "http://127.0.0.1:4000/b", true, false},  // never down from https
      {"https://u.example/a", "http://localhost/b", true, false},
      {"http://127.0.0.1:4000/a", "http://127.0.0.1:4001/b", true, true},
      {"http://127.0.0.1:4000/a", "https://cdn.example/b", true, true},
      {"http://127.0.0.1:4000/a", "http://u.example/b", true, false},
      {"http://127.0.0.1:4000/a", "http://127.0.0.1:4001/b", false, false},
  };
  for (const auto& c : next) {
    EXPECT_EQ(is_allowed_next_url(c.from, c.to, c.loopback_http), c.allowed) << c.from << " -> " << c.to;
  }
}

TEST(UpdateFetch, PlainHttpOnlyInDevelopmentBuilds) {
  LoopbackHttp server;
  server.route("/m", [](LoopbackHttp::Connection& c) { c.respond(200, "{}"); });
  server.route("/away", [](LoopbackHttp::Connection& c) { c.respond(302, "", "Location: http://u.example/m\r\n"); });
  auto release = patient_limits();
  release.loopback_http = false;
  EXPECT_NE(error_of([&] { http_get_text(server.url("/m"), release); }).find("허용되지 않은"), std::string::npos);
  // The address is refused before connecting, so the server must not have seen a request.
  EXPECT_TRUE(server.requested().empty());

  EXPECT_EQ(http_get_text(server.url("/m"), patient_limits()), "{}");
  // Here the first request is allowed and answered; it is the redirect target, plain http on a
  // host that is not loopback, that gets refused.
  EXPECT_NE(error_of([&] { http_get_text(server.url("/away"), patient_limits()); }).find("허용되지 않은 주소로"),
            std::string::npos);
}

// Each hop answers in time, but the chain as a whole does not.
TEST(UpdateFetch, OneDeadlineForTheWholeRedirectChain) {
  LoopbackHttp server;
  constexpr int kHops = 6;
  for (int i = 0; i < kHops; ++i) {
    // The hop number is captured by value because the handler runs after the loop variable has
    // moved on.
    server.route("/hop" + std::to_string(i), [&server, i](LoopbackHttp::Connection& c) {
      c.stall(400ms);
      c.respond(302, "", "Location: " + server.url("/hop" + std::to_string(i + 1)) + "\r\n");
    });
  }
  server.route("/hop" + std::to_string(kHops), [](LoopbackHttp::Connection& c) { c.respond(200, "{}"); });
  auto limits = patient_limits();
  // Six hops of 400 ms need 2.4 s in all, while each alone stays well under 1.5 s. A timer
  // restarted at every hop would let the chain reach the last route, so the test also checks that
  // this route was not asked for.
  limits.total_timeout = 1500ms;
  const auto message = error_of([&] { http_get_text(server.url("/hop0"), limits); });
  EXPECT_NE(message.find("제때 응답하지"), std::string::npos) << message;
  const auto asked = server.requested();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/hop" + std::to_string(kHops)), 0);
}

// A stop request ends a fetch at once, whatever the server is doing.
TEST(UpdateFetch, StopsWhenAsked) {
  LoopbackHttp server;
  server.route("/held", [](LoopbackHttp::Connection& c) { c.stall(30s); });
  // At most 300 pieces of 100 bytes are sent, 30000 of the 100000 promised, so the body cannot
  // complete and end the fetch normally.
  server.route("/trickle", [](LoopbackHttp::Connection& c) {
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
    for (int i = 0; i < 300 && c.send(std::string(100, '#')); ++i) c.stall(100ms);  // 1 kB/s
  });
  for (const char* path : {"/held", "/trickle"}) {
    SCOPED_TRACE(path);
    std::stop_source stop;
    // Written on the fetch's thread and read only after fetch.get() has returned, which orders the
    // two accesses, so a plain integer is enough.
    std::uint64_t received = 0;
    // The async policy is required: a deferred task would not start until get(), and wait_for
    // would then not report ready.
    auto fetch = std::async(std::launch::async, [&] {
      try {
        http_get(server.url(path), patient_limits(), {nullptr, [&](auto chunk) { received += chunk.size(); }},
                 stop.get_token());
      } catch (const FetchStopped&) {
        return true;
      }
      return false;
    });
    // Gives the fetch time to connect and, on the trickling route, to receive something before it
    // is stopped.
    std::this_thread::sleep_for(500ms);
    stop.request_stop();
    ASSERT_EQ(fetch.wait_for(10s), std::future_status::ready) << "the fetch did not stop";
    EXPECT_TRUE(fetch.get());
    if (std::string(path) == "/trickle") {
      EXPECT_GT(received, 0u);
    }
  }
  // Asked to stop before it starts, it asks nothing.
  std::stop_source stopped;
  stopped.request_stop();
  const auto before = server.requested().size();
  EXPECT_THROW(http_get(server.url("/held"), patient_limits(), {}, stopped.get_token()), FetchStopped);
  EXPECT_EQ(server.requested().size(), before);
}

}  // namespace
}  // namespace orvane::shell
