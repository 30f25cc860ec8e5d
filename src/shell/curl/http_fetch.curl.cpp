// Bounded HTTP GET for the updater through libcurl.
#include "shell/http_fetch.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "main/identity.hpp"
#include "platform/callback_guard.hpp"

namespace orvane::shell {
namespace {

constexpr std::uint64_t kMaxDiscardedBody = 64 * 1024;  // bodies of redirects and errors

using Clock = std::chrono::steady_clock;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// CURLM and CURL are the same type to the compiler.
struct CurlMultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Frees a string that curl_url_get allocated; curl_free accepts the null left by a failed get.
struct CurlText {
  char* text = nullptr;
  ~CurlText() { curl_free(text); }
};

void ensure_curl() {
  // The static runs the global setup once, even with several threads arriving together, and keeps
  // its result, so a failed setup fails each later fetch too.
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK) throw UpdateError("네트워크 기능을 준비하지 못했어요.");
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// State of one hop, shared by the curl callbacks through their user pointer and read by http_get
// once perform returns. It only borrows the limits, handlers and stop token, so it must not
// outlive the http_get call. Exceptions from the handlers wait in error, as they cannot unwind
// through curl's C frames.
struct Transfer {
  Transfer(const FetchLimits& l, const FetchHandlers& h, CURL* c, Clock::time_point d, const std::stop_token& s)
      : limits(l), handlers(h), curl(c), deadline(d), stop(s) {}
  const FetchLimits& limits;
  const FetchHandlers& handlers;
  CURL* curl;
  const Clock::time_point deadline;
  const std::stop_token& stop;
  bool stopped = false;
  bool late = false;
  bool wanted = false;  // the answer in progress is the one we keep
  bool started = false;
  std::optional<std::uint64_t> content_length;
  std::uint64_t received = 0;
  std::uint64_t discarded = 0;
  std::exception_ptr error;

  void fail(const std::string& message) { error = std::make_exception_ptr(UpdateError(message)); }
};

std::string too_large() { return "받을 내용이 허용된 크기보다 커서 중단했어요."; }

// Also called while nothing arrives (about once a second, sooner when woken):
// a stop request or the fetch's deadline ends the transfer from inside curl.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  t.stopped = t.stop.stop_requested();
  t.late = Clock::now() >= t.deadline;
  return t.stopped || t.late ? 1 : 0;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  if (on_progress(user, 0, 0, 0, 0) != 0) return 0;
  const std::string_view line(data, size * count);
  // curl hands over one header line at a time, and a blank line closes the block. An interim 1xx
  // answer has a block of its own before the final one, so wanted is set anew at each.
  if (line != "\r\n" && line != "\n") return size * count;
  // End of one answer's headers.
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  t.wanted = status >= 200 && status < 300;
  if (!t.wanted || t.started) return size * count;
  // Stays -1 when the server announces no length; content_length is then empty and max_bytes alone
  // bounds the body.
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length >= 0) t.content_length = static_cast<std::uint64_t>(length);
  if (t.content_length && *t.content_length > t.limits.max_bytes) {
    t.fail(too_large());
    return 0;
  }
  // on_start runs at most once per transfer, and only after the size check, so the handler is not
  // started for a body already known to be too large.
  t.started = true;
  try {
    if (t.handlers.on_start) t.handlers.on_start(t.content_length);
  } catch (...) {
    t.error = std::current_exception();
    // Returning fewer bytes than offered makes curl stop; http_get then rethrows error in place of
    // curl's own code.
    return 0;
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (on_progress(user, 0, 0, 0, 0) != 0) return 0;
  if (!t.wanted) {
    t.discarded += n;
    // Exactly 65536 bytes of an unwanted body pass; one more ends the transfer.
    return t.discarded > kMaxDiscardedBody ? 0 : n;
  }
  // Counted before delivery, so on_data is never given a chunk that crosses a limit.
  t.received += n;
  if (t.content_length && t.received > *t.content_length) {
    t.fail("받은 내용이 서버가 알려준 크기보다 커서 중단했어요.");
    return 0;
  }
  if (t.received > t.limits.max_bytes) {
    t.fail(too_large());
    return 0;
  }
  try {
    if (t.handlers.on_data) t.handlers.on_data({reinterpret_cast<const std::uint8_t*>(data), n});
  } catch (...) {
    t.error = std::current_exception();
    return 0;
  }
  return n;
}

[[noreturn]] void throw_timed_out(const std::string& why) {
  throw UpdateError("업데이트 서버가 제때 응답하지 않아 중단했어요. (" + why + ")");
}

[[noreturn]] void throw_curl_error(CURLcode rc, const char* detail) {
  const std::string why = detail[0] != '\0' ? detail : curl_easy_strerror(rc);
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      throw_timed_out(why);
    case CURLE_PARTIAL_FILE:
      throw UpdateError("업데이트 파일을 끝까지 받지 못했어요. (" + why + ")");
    case CURLE_FILESIZE_EXCEEDED:
      throw UpdateError(too_large());
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      throw UpdateError("업데이트 서버에 연결하지 못했어요. (" + why + ")");
    default:
      throw UpdateError("업데이트 서버와 통신하지 못했어요. (" + why + ")");
  }
}

// Runs one request through a multi handle so that a stop request wakes the
// wait at once instead of at curl's next periodic callback.
CURLcode perform(CURL* curl, const std::stop_token& stop) {
  std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  {
    // The callback may run on the thread that requests the stop. Its destructor waits for a call
    // in progress there, so leaving this block before the cleanup keeps curl_multi_wakeup from
    // touching a freed handle.
    std::stop_callback wake(stop, [m = multi.get()] { curl_multi_wakeup(m); });
    int running = 1;
    while (running > 0) {
      if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
        result = CURLE_RECV_ERROR;
        break;
      }
      if (running == 0) break;
      if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
        result = CURLE_RECV_ERROR;
        break;
      }
      // Woken by a stop request: done, whichever state the transfer is in.
      if (stop.stop_requested()) {
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
    }
    int left = 0;
    // curl_multi_perform reports only trouble with the multi handle; the transfer's own result
    // arrives as a message.
    while (const CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) result = msg->data.result;
    }
  }
  // The easy handle outlives this call, as http_get still reads its status and redirect URL, so it
  // is detached before multi is destroyed.
  curl_multi_remove_handle(multi.get(), curl);
  return result;
}

}  // namespace

// Scheme and host come back in lower case, so callers can compare them exactly. Text that curl
// cannot parse, or that has no host, gives nothing.
std::optional<UrlParts> parse_update_url(std::string_view url) {
  const std::string text(url);
  std::unique_ptr<CURLU, CurlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  CurlText scheme;
  CurlText host;
  if (curl_url_get(u.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK ||
      curl_url_get(u.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlParts parts{lower(scheme.text), lower(host.text)};
  if (parts.host.empty()) return std::nullopt;
  return parts;
}

long http_get(const std::string& first_url, const FetchLimits& limits, const FetchHandlers& handlers,
              std::stop_token stop) {
  ensure_curl();
  // One deadline covers every hop: with 30 s in total and 12 s spent on a redirect, the next
  // request gets at most 18 s.
  const auto deadline = Clock::now() + limits.total_timeout;
  if (!is_allowed_update_url(first_url, limits.loopback_http)) {
    throw UpdateError("허용되지 않은 업데이트 주소예요: " + first_url);
  }
  std::string url = first_url;
  for (int hop = 0;; ++hop) {
    if (stop.stop_requested()) throw FetchStopped();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Must come before the options below: curl reads a timeout of 0 ms as no limit.
    if (left.count() <= 0) throw_timed_out("리디렉션을 따라가는 동안 시간이 다 됐어요");
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw UpdateError("네트워크 기능을 준비하지 못했어요.");
    Transfer t{limits, handlers, curl.get(), deadline, stop};
    char detail[CURL_ERROR_SIZE] = {};
    const std::string agent = std::string(kProductName) + "/" + std::string(kVersion);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, limits.loopback_http ? "http,https" : "https");
    // Redirects are followed by this loop instead, so each target passes is_allowed_next_url
    // before it is requested.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(limits.connect_timeout, left).count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    // Called from inside curl: a failure there ends the transfer instead of the app.
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, platform::c_callback<&on_header>);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, platform::c_callback<&on_body>);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, (platform::c_callback<&on_progress, 1>));
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = perform(c, stop);
    // The order matters: a stop, a handler's exception and a passed deadline can all surface in rc
    // as a plain abort or write error, so the precise causes are checked before curl's code.
    if (t.stopped || stop.stop_requested()) throw FetchStopped();
    if (t.error) std::rethrow_exception(t.error);
    if (t.late) throw_timed_out("정해진 시간이 지났어요");
    if (rc != CURLE_OK) throw_curl_error(rc, detail);

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
      // Belongs to the curl handle, and stays null when the answer names no target; assigning it
      // to url copies the text before this hop's handle is freed.
      char* next = nullptr;
      curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
      if (next == nullptr) throw UpdateError("업데이트 서버가 잘못된 곳으로 안내했어요.");
      // With max_redirects at 3, hops 0 to 2 may redirect and a redirect answered at hop 3 fails;
      // 0 refuses the first.
      if (hop + 1 > limits.max_redirects) throw UpdateError("업데이트 서버의 리디렉션이 너무 많아 중단했어요.");
      if (!is_allowed_next_url(url, next, limits.loopback_http)) {
        throw UpdateError("업데이트 서버가 허용되지 않은 주소로 안내했어요: " + std::string(next));
      }
      url = next;
      continue;
    }
    if (status < 200 || status >= 300) {
      throw UpdateError("업데이트 서버가 오류로 응답했어요. (HTTP " + std::to_string(status) + ")");
    }
    // Without an announced length there is nothing to compare, and curl's result alone decides
    // whether the body is complete.
    if (t.content_length && t.received != *t.content_length) {
      throw UpdateError("업데이트 파일을 끝까지 받지 못했어요.");
    }
    return status;
  }
}

// Collects the body in memory, bounded by limits.max_bytes. A 204 gives nothing, while another 2xx
// answer without a body gives an empty string.
std::optional<std::string> http_get_text(const std::string& url, const FetchLimits& limits, std::stop_token stop) {
  std::string body;
  const FetchHandlers handlers{nullptr, [&body](std::span<const std::uint8_t> chunk) {
                                 body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                               }};
  if (http_get(url, limits, handlers, std::move(stop)) == 204) return std::nullopt;
  return body;
}

}  // namespace orvane::shell
