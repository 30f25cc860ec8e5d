// The updater's WinHTTP transfers against a loopback server of the test's own.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/http_fetch.hpp"

namespace orvane::shell {
namespace {

using namespace std::chrono_literals;

// One answer per path; each connection on its own thread.
class LoopbackServer {
 public:
  using Route = std::function<void(SOCKET)>;
  // The address is left at port 0, so the system picks a free one, and getsockname reads it back
  // for url(). The accept thread starts last because it uses listener_ at once.
  LoopbackServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    listen(listener_, 16);
    int size = sizeof at;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    accepting_ = std::thread([this] {
      while (true) {
        SOCKET c = accept(listener_, nullptr, nullptr);
        if (c == INVALID_SOCKET) return;
        // Guards the vector, not the connection itself: serve() runs on the new thread without
        // this lock.
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, c] { serve(c); });
      }
    });
  }
  ~LoopbackServer() {
    // Set before the joins below, so that a route polling stopping() can leave its loop early
    // instead of holding up the destructor.
    stopping_ = true;
    // Closing the listener makes the blocked accept() return INVALID_SOCKET, which is how the
    // accept thread ends.
    closesocket(listener_);
    // Joined before connections_ is walked: once this thread is gone, nothing adds to the vector.
    accepting_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : connections_) t.join();
    WSACleanup();
  }
  // Connection threads read the map without a lock, so every route has to be in place before the
  // first request goes out.
  void route(const std::string& path, Route r) { routes_[path] = std::move(r); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool stopping() const { return stopping_; }

  static void send_text(SOCKET c, const std::string& text) { send(c, text.data(), static_cast<int>(text.size()), 0); }

 private:
  // Reads to the blank line after the headers, then takes what lies between the first two spaces.
  // For "GET /text HTTP/1.1" these are at 3 and 9, so five characters from position 4 give
  // "/text".
  void serve(SOCKET c) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int n = recv(c, buffer, sizeof buffer, 0);
      // A peer that closes early ends the reading; with no bytes at all the path is empty, and the
      // answer is 404 unless a route has that name.
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const auto first_space = request.find(' ');
    const auto second_space = request.find(' ', first_space + 1);
    const std::string path =
        first_space == std::string::npos ? "" : request.substr(first_space + 1, second_space - first_space - 1);
    const auto it = routes_.find(path);
    if (it == routes_.end()) {
      send_text(c, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else {
      it->second(c);
    }
    // Ends the sending side before the socket is closed. For /short this is where the client
    // learns that the promised bytes are not coming.
    shutdown(c, SD_SEND);
    closesocket(c);
  }

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accepting_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::map<std::string, Route> routes_;
};

FetchLimits loopback_limits() {
  FetchLimits limits;
  limits.loopback_http = true;
  // Between the 900 bytes /stall announces and the 5000 of /big, so of these two only /big breaks
  // the limit.
  limits.max_bytes = 1000;
  limits.total_timeout = 20s;
  return limits;
}

// An empty result means that f returned normally, so a search for a message fragment in it fails
// the test when nothing was thrown.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(WindowsUpdateFetch, AnswersRedirectsAndLimits) {
  LoopbackServer server;
  server.route("/text", [](SOCKET c) {
    LoopbackServer::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
  });
  server.route("/moved", [](SOCKET c) {
    LoopbackServer::send_text(
        c, "HTTP/1.1 302 Found\r\nLocation: /text\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  server.route("/loop", [](SOCKET c) {
    LoopbackServer::send_text(
        c, "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  server.route("/none",
               [](SOCKET c) { LoopbackServer::send_text(c, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"); });
  server.route("/big", [](SOCKET c) {
    LoopbackServer::send_text(
        c, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + std::string(5000, 'x'));
  });
  // Promises ten bytes and sends three: a cut-off body must be an error, not a short text.
  server.route("/short", [](SOCKET c) {
    LoopbackServer::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nabc");
  });
  server.route("/error", [](SOCKET c) {
    LoopbackServer::send_text(c, "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });

  EXPECT_EQ(http_get_text(server.url("/text"), loopback_limits()), "hello");
  EXPECT_EQ(http_get_text(server.url("/moved"), loopback_limits()), "hello");
  // A 204 is told apart from an empty body: no value at all rather than "".
  EXPECT_EQ(http_get_text(server.url("/none"), loopback_limits()), std::nullopt);
  // The Korean fragments checked here say, in order: too many redirects, larger than the allowed
  // size, and an update address that is not allowed.
  EXPECT_NE(error_of([&] { http_get_text(server.url("/loop"), loopback_limits()); }).find("리디렉션이 너무 많아"),
            std::string::npos);
  EXPECT_NE(error_of([&] { http_get_text(server.url("/big"), loopback_limits()); }).find("허용된 크기보다"),
            std::string::npos);
  EXPECT_FALSE(error_of([&] { http_get_text(server.url("/short"), loopback_limits()); }).empty());
  EXPECT_NE(error_of([&] { http_get_text(server.url("/error"), loopback_limits()); }).find("HTTP 500"),
            std::string::npos);
  // Plain http to this machine only where the build allows it.
  FetchLimits release = loopback_limits();
  // The same address was fetched above; only this flag differs, so the refusal comes from the
  // address rule.
  release.loopback_http = false;
  EXPECT_NE(error_of([&] { http_get_text(server.url("/text"), release); }).find("허용되지 않은 업데이트 주소"),
            std::string::npos);
}

TEST(WindowsUpdateFetch, AddressRulesWithTheSystemParser) {
  EXPECT_TRUE(is_allowed_update_url("https://updates.example/x.json", false));
  EXPECT_TRUE(is_allowed_update_url("http://127.0.0.1:9/x", true));
  EXPECT_TRUE(is_allowed_update_url("http://LOCALHOST/x", true));
  EXPECT_TRUE(is_allowed_update_url("http://[::1]:8080/x", true));
  EXPECT_FALSE(is_allowed_update_url("http://127.0.0.1:9/x", false));
  EXPECT_FALSE(is_allowed_update_url("http://updates.example/x", true));
  EXPECT_FALSE(is_allowed_update_url("ftp://updates.example/x", true));
  EXPECT_FALSE(is_allowed_update_url("updates.example/x", true));
  EXPECT_FALSE(is_allowed_next_url("https://updates.example/", "http://127.0.0.1/x", true)) << "no step down";
  EXPECT_TRUE(is_allowed_next_url("http://127.0.0.1/", "https://updates.example/x", true));
}

TEST(WindowsUpdateFetch, StopEndsAStalledTransferAtOnce) {
  LoopbackServer server;
  // Sends 2 of 900 bytes, then keeps the connection open for up to 100 x 50 ms = 5 s, or until the
  // server is being destroyed.
  server.route("/stall", [&server](SOCKET c) {
    LoopbackServer::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 900\r\nConnection: close\r\n\r\nab");
    for (int i = 0; i < 100 && !server.stopping(); ++i) std::this_thread::sleep_for(50ms);
  });
  std::stop_source stop;
  std::atomic<bool> started{false};
  const FetchHandlers handlers{[&](std::optional<std::uint64_t>) { started = true; }, nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  // Waits for the first handler's call and 200 ms more, so that the stop arrives during the
  // stalled body and not before the transfer began.
  std::thread stopper([&] {
    while (!started) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  const std::string error =
      error_of([&] { http_get(server.url("/stall"), loopback_limits(), handlers, stop.get_token()); });
  stopper.join();
  // The fragment means "closing": the error has to name the stop, not a broken connection.
  EXPECT_NE(error.find("닫는 중"), std::string::npos) << error;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) {
    // wine's WinHTTP does not end a blocked read when its request is closed:
    // the stop takes effect when the server sends or closes.
    std::cout << "[ NOTE     ] under wine, the stop is seen only after the server's next bytes\n";
  } else {
    // Three seconds is less than the five the route can hold the connection, so passing shows that
    // the stop ended the transfer, not the server's close.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
  }
}

}  // namespace
}  // namespace orvane::shell
