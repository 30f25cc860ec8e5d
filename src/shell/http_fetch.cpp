/*
 * Downloads over HTTP with libcurl, handing the body to the caller's handlers piece by piece or
 * collecting it into a string. http_get runs one curl transfer per hop and follows redirects
 * itself, so that each address passes is_allowed_update_url before it is requested. During a
 * transfer on_header decides whether the answer is wanted and on_body enforces the size limits,
 * both through a shared Transfer. Exceptions can't cross curl's C code, so the callbacks park them
 * there and http_get rethrows them once curl has returned.
 */
#include "shell/http_fetch.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "main/identity.hpp"
#include "shell/update_manifest.hpp"

namespace orvane::shell {
namespace {

constexpr std::uint64_t kMaxDiscardedBody = 64 * 1024;  // bodies of redirects and errors

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct CurlText {
  char* text = nullptr;
  ~CurlText() { curl_free(text); }
};

void ensure_curl() {
  // Runs once, even with several threads calling. The result is kept, so after a failed start each
  // later call throws as well.
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK) throw UpdateError("네트워크 기능을 준비하지 못했어요.");
}

std::string lower(std::string s) {
  // std::tolower is undefined for negative values, hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Empty when curl can't parse the address. An IPv6 host keeps its brackets, which is why
// is_allowed_update_url compares with "[::1]".
std::string host_of(const std::string& url) {
  std::unique_ptr<CURLU, CurlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  CurlText host;
  if (curl_url_get(u.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK) return {};
  return host.text;
}

// State of a single hop. It only refers to the limits and handlers, so they must outlive the
// transfer.
struct Transfer {
  Transfer(const FetchLimits& l, const FetchHandlers& h, CURL* c) : limits(l), handlers(h), curl(c) {}
  const FetchLimits& limits;
  const FetchHandlers& handlers;
  CURL* curl;
  bool wanted = false;  // the answer in progress is the one we keep
  bool started = false;
  std::optional<std::uint64_t> content_length;
  std::uint64_t received = 0;
  std::uint64_t discarded = 0;
  std::exception_ptr error;

  void fail(const std::string& message) { error = std::make_exception_ptr(UpdateError(message)); }
};

std::string too_large() { return "받을 내용이 허용된 크기보다 커서 중단했어요."; }

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // curl passes one header line per call, and an empty line closes the block. One transfer can
  // bring several blocks, such as an interim 1xx before the final answer, so `wanted` is set anew
  // each time.
  if (line != "\r\n" && line != "\n") return size * count;
  // End of one answer's headers.
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  t.wanted = status >= 200 && status < 300;
  // `started` keeps on_start to one call per transfer.
  if (!t.wanted || t.started) return size * count;
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length >= 0) t.content_length = static_cast<std::uint64_t>(length);
  if (t.content_length && *t.content_length > t.limits.max_bytes) {
    t.fail(too_large());
    return 0;
  }
  t.started = true;
  try {
    if (t.handlers.on_start) t.handlers.on_start(t.content_length);
  } catch (...) {
    t.error = std::current_exception();
    // Returning less than was offered makes curl abort; http_get then finds the parked exception.
    return 0;
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (!t.wanted) {
    t.discarded += n;
    // Going over this limit parks no error, so the caller gets the general message from
    // throw_curl_error.
    return t.discarded > kMaxDiscardedBody ? 0 : n;
  }
  t.received += n;
  // Both size checks come before the handler, so on_data doesn't see a chunk that goes over the
  // announced or permitted size.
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

[[noreturn]] void throw_curl_error(CURLcode rc, const char* detail) {
  // The buffer stays empty when curl has no details, so its general text for the code steps in.
  const std::string why = detail[0] != '\0' ? detail : curl_easy_strerror(rc);
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      throw UpdateError("업데이트 서버가 제때 응답하지 않아 중단했어요. (" + why + ")");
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

}  // namespace

// https is allowed for any host that parses; plain http only for this machine. The host is
// compared whole, so a longer name that merely begins with localhost is refused.
bool is_allowed_update_url(std::string_view url) {
  const std::string u(url);
  const auto scheme_end = u.find("://");
  if (scheme_end == std::string::npos) return false;
  const std::string scheme = lower(u.substr(0, scheme_end));
  const std::string host = lower(host_of(u));
  if (host.empty()) return false;
  if (scheme == "https") return true;
  return scheme == "http" && (host == "127.0.0.1" || host == "[::1]" || host == "localhost");
}

// Returns the 2xx status or throws. Each hop has its own handle, so the timeouts and size limits
// apply per hop, not to the chain as a whole.
long http_get(const std::string& first_url, const FetchLimits& limits, const FetchHandlers& handlers) {
  ensure_curl();
  std::string url = first_url;
  for (int hop = 0;; ++hop) {
    if (!is_allowed_update_url(url)) throw UpdateError("허용되지 않은 업데이트 주소예요: " + url);
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw UpdateError("네트워크 기능을 준비하지 못했어요.");
    Transfer t{limits, handlers, curl.get()};
    char detail[CURL_ERROR_SIZE] = {};
    const std::string agent = std::string(kProductName) + "/" + std::string(kVersion);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count()));
    // curl_easy_setopt is variadic and converts nothing; these two values go in without a cast, so
    // their fields must be long.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    const CURLcode rc = curl_easy_perform(c);
    // Comes before the check of `rc`, because an aborted callback would otherwise surface only as
    // curl's write error.
    if (t.error) std::rethrow_exception(t.error);
    if (rc != CURLE_OK) throw_curl_error(rc, detail);

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
      char* next = nullptr;
      curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
      if (next == nullptr) throw UpdateError("업데이트 서버가 잘못된 곳으로 안내했어요.");
      // With max_redirects at 3, hops 0 to 2 may redirect and a redirect on hop 3 throws, so at
      // most four requests are made.
      if (hop + 1 > limits.max_redirects) throw UpdateError("업데이트 서버의 리디렉션이 너무 많아 중단했어요.");
      // `next` belongs to the curl handle, which ends with this round, so the text is copied
      // first.
      url = next;
      continue;
    }
    if (status < 200 || status >= 300) {
      throw UpdateError("업데이트 서버가 오류로 응답했어요. (HTTP " + std::to_string(status) + ")");
    }
    if (t.content_length && t.received != *t.content_length) {
      throw UpdateError("업데이트 파일을 끝까지 받지 못했어요.");
    }
    return status;
  }
}

// 204 gives nullopt, while another 2xx answer with an empty body gives an empty string.
std::optional<std::string> http_get_text(const std::string& url, const FetchLimits& limits) {
  std::string body;
  const FetchHandlers handlers{nullptr, [&body](std::span<const std::uint8_t> chunk) {
                                 body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                               }};
  if (http_get(url, limits, handlers) == 204) return std::nullopt;
  return body;
}

}  // namespace orvane::shell
