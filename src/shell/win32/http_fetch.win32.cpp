// Bounded HTTP GET for the updater through WinHTTP: redirects followed by
// hand so that every hop is checked, one deadline for the whole fetch, and a
// stop request that closes the request at once (which ends a blocked call).
#include <windows.h>
// After windows.h.
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <vector>

#include "main/identity.hpp"
#include "platform/win32/text.win32.hpp"
#include "shell/http_fetch.hpp"

namespace orvane::shell {
namespace {

using Clock = std::chrono::steady_clock;
using platform::win32::narrow_lossy;
using platform::win32::widen;

constexpr std::uint64_t kMaxDiscardedBody = 64 * 1024;  // bodies of redirects and errors

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Sole owner of one WinHTTP handle. It can be neither copied nor moved, so a stop callback may
// hold a reference to it.
class Internet {
 public:
  explicit Internet(HINTERNET h = nullptr) : h_(h) {}
  ~Internet() { close(); }
  Internet(const Internet&) = delete;
  Internet& operator=(const Internet&) = delete;
  HINTERNET get() const { return h_.load(); }
  explicit operator bool() const { return h_.load() != nullptr; }
  // Safe from another thread: a blocked call on the handle then returns.
  void close() {
    // The exchange lets just one caller see the handle, so a stop request and the destructor
    // cannot both close it.
    if (HINTERNET h = h_.exchange(nullptr)) WinHttpCloseHandle(h);
  }

 private:
  std::atomic<HINTERNET> h_;
};

std::string too_large() { return "받을 내용이 허용된 크기보다 커서 중단했어요."; }

[[noreturn]] void throw_timed_out(const std::string& why) {
  throw UpdateError("업데이트 서버가 제때 응답하지 않아 중단했어요. (" + why + ")");
}

[[noreturn]] void throw_system(DWORD error) {
  const std::string why = platform::win32::system_text(error);
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
      // Does not fall through: throw_timed_out never returns.
      throw_timed_out(why);
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
      throw UpdateError("업데이트 서버에 연결하지 못했어요. (" + why + ")");
    default:
      throw UpdateError("업데이트 서버와 통신하지 못했어요. (" + why + ")");
  }
}

// WinHTTP converts the header to a number itself; a header that is absent or not numeric gives
// nothing.
std::optional<DWORD> number_header(HINTERNET request, DWORD which) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (!WinHttpQueryHeaders(request, which | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &value, &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  return value;
}

// Read as text because the DWORD used by number_header ends at 4 GiB. When this gives nothing,
// http_get cannot compare sizes and relies on max_bytes alone.
std::optional<std::uint64_t> content_length(HINTERNET request) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  try {
    // Throws when the text has no leading number or the number overflows 64 bits.
    return std::stoull(text);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> location(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  // The first call only asks for the size, so the expected outcome is a failure for lack of a
  // buffer. Any other error, such as a missing header, means there is no Location.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  // Sizes are in bytes. The first call counted the terminator and the second does not, so this
  // trims the trailing null.
  text.resize(size / sizeof(wchar_t));
  return narrow_lossy(text);
}

// A relative Location is taken against the address that answered.
std::string absolute(const std::string& base, const std::string& next) {
  if (next.find("://") != std::string::npos) return next;
  const auto scheme_end = base.find("://");
  if (scheme_end == std::string::npos) return next;
  // "//host/x" keeps only the scheme of the base: with "https" scheme_end is 5, and the first 6
  // characters are "https:".
  if (next.starts_with("//")) return base.substr(0, scheme_end + 1) + next;
  // The search starts behind "://" so that its slashes are not taken for the path.
  const auto path_start = base.find('/', scheme_end + 3);
  const std::string origin = path_start == std::string::npos ? base : base.substr(0, path_start);
  if (next.starts_with("/")) return origin + next;
  // The last segment of the base is replaced: /dl/old.json with new.msi becomes /dl/new.msi. If
  // the base has no path, the last slash belongs to "://" and the name goes directly under the
  // origin.
  const auto last_slash = base.rfind('/');
  return (last_slash == std::string::npos || last_slash < scheme_end + 3 ? origin + "/"
                                                                         : base.substr(0, last_slash + 1)) +
         next;
}

// An address split into what WinHttpConnect and WinHttpOpenRequest take separately.
struct Cracked {
  std::wstring host;
  std::wstring path;  // with the query
  INTERNET_PORT port = 0;
  bool secure = false;
};

std::optional<Cracked> crack(const std::string& url) {
  const std::wstring wide = widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer asks for pointers into the input instead of copies. They
  // are not null-terminated and are valid only while wide lives, so the parts are copied out by
  // length below.
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
  Cracked out;
  out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  // An IPv6 literal is read here: not every WinHTTP takes the brackets apart.
  const auto authority = url.find("://");
  if (authority != std::string::npos && url.compare(authority + 3, 1, "[") == 0) {
    const auto close = url.find(']', authority + 3);
    if (close == std::string::npos) return std::nullopt;
    out.host = widen(url.substr(authority + 3, close - authority - 2));
    // Default for the scheme, replaced below when a port follows the bracket.
    parts.nPort = parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    if (url.compare(close + 1, 1, ":") == 0) {
      try {
        // stoi stops at the first character that is not a digit, so a path may follow the port. A
        // port without digits throws, and the address is refused.
        parts.nPort = static_cast<INTERNET_PORT>(std::stoi(url.substr(close + 2)));
      } catch (...) {
        return std::nullopt;
      }
    }
    const auto path = url.find('/', close);
    out.path = path == std::string::npos ? L"/" : widen(url.substr(path));
  }
  if (out.path.empty()) {
    out.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    // WinHTTP splits the query off into the extra info; without this the request would lose it.
    if (parts.lpszExtraInfo != nullptr) out.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  }
  if (out.path.empty()) out.path = L"/";
  out.port = parts.nPort;
  out.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if (out.host.empty()) return std::nullopt;
  return out;
}

// WinHTTP takes zero as no timeout at all, so the least value is 1 ms; the upper bound keeps the
// cast to int from overflowing.
int timeout_ms(std::chrono::milliseconds ms) {
  return static_cast<int>(std::clamp<std::int64_t>(ms.count(), 1, 0x7fffffff));
}

}  // namespace

// Gives the scheme and host in lower case and leaves out the port, so that they can be compared as
// plain text.
std::optional<UrlParts> parse_update_url(std::string_view url) {
  const std::string text(url);
  const auto scheme_end = text.find("://");
  const auto cracked = crack(text);
  if (scheme_end == std::string::npos || !cracked) return std::nullopt;
  std::string host = lower(narrow_lossy(cracked->host));
  // The port is already split off, so a colon here means an IPv6 literal; it gets brackets
  // whichever way it was read.
  if (host.find(':') != std::string::npos && !host.starts_with("[")) host = "[" + host + "]";
  return UrlParts{lower(text.substr(0, scheme_end)), host};
}

// Returns the 2xx status once the whole body has been passed on. A stop throws FetchStopped, and
// failures found here throw UpdateError. Handlers run on the calling thread, and on_data may
// already have received part of the body when an error is thrown, so the caller must discard what
// it kept.
long http_get(const std::string& first_url, const FetchLimits& limits, const FetchHandlers& handlers,
              std::stop_token stop) {
  const auto deadline = Clock::now() + limits.total_timeout;
  if (!is_allowed_update_url(first_url, limits.loopback_http)) {
    throw UpdateError("허용되지 않은 업데이트 주소예요: " + first_url);
  }
  const std::wstring agent = widen(std::string(kProductName) + "/" + std::string(kVersion));
  Internet session(
      WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) throw UpdateError("네트워크 기능을 준비하지 못했어요.");
  std::string url = first_url;
  // Each pass sends one request on a new connection within the same session; hop counts the
  // redirects followed so far.
  for (int hop = 0;; ++hop) {
    if (stop.stop_requested()) throw FetchStopped();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) throw_timed_out("리디렉션을 따라가는 동안 시간이 다 됐어요");
    const auto target = crack(url);
    if (!target) throw UpdateError("허용되지 않은 업데이트 주소예요: " + url);
    // Each wait is bounded by what is left of the deadline and by the stall limit.
    const auto stall = std::chrono::milliseconds(std::chrono::seconds(std::max<long>(1, limits.low_speed_seconds)));
    // The order is resolve, connect, send, receive. The values are set again for each hop because
    // the time left shrinks.
    WinHttpSetTimeouts(session.get(), timeout_ms(left), timeout_ms(std::min(limits.connect_timeout, left)),
                       timeout_ms(std::min(stall, left)), timeout_ms(std::min(stall, left)));
    Internet connection(WinHttpConnect(session.get(), target->host.c_str(), target->port, 0));
    if (!connection) throw_system(GetLastError());
    // Declared before on_stop and therefore destroyed after it: the callback is unregistered,
    // waiting for a run on another thread to finish, before the object it refers to goes away.
    Internet request(WinHttpOpenRequest(connection.get(), L"GET", target->path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, target->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) throw_system(GetLastError());
    // With automatic redirects off, a 3xx answer reaches the code below, where its target is
    // checked before anything is sent there.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    // A stop request closes the request: the call blocked on it returns at once.
    std::stop_callback on_stop(stop, [&request] { request.close(); });

    // The call has finished by the time these tests run. Stop comes first because closing the
    // request makes the blocked call fail as well, and that must not be reported as a network
    // error. A passed deadline fails the fetch even if the call succeeded.
    const auto checked = [&](BOOL ok) {
      if (stop.stop_requested()) throw FetchStopped();
      if (Clock::now() >= deadline) throw_timed_out("정해진 시간이 지났어요");
      if (!ok) throw_system(GetLastError());
    };
    checked(WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0));
    checked(WinHttpReceiveResponse(request.get(), nullptr));
    // An unreadable status becomes 0 and is refused as outside the 2xx range.
    const long status = static_cast<long>(number_header(request.get(), WINHTTP_QUERY_STATUS_CODE).value_or(0));
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
      const auto next = location(request.get());
      if (!next) throw UpdateError("업데이트 서버가 잘못된 곳으로 안내했어요.");
      // With max_redirects at 3, hops 0 to 2 may redirect and the fourth redirect throws; at 0 the
      // first one does.
      if (hop + 1 > limits.max_redirects) throw UpdateError("업데이트 서버의 리디렉션이 너무 많아 중단했어요.");
      const std::string resolved = absolute(url, *next);
      // Judged against the address that answered, not the first one, so each step of a chain is
      // checked.
      if (!is_allowed_next_url(url, resolved, limits.loopback_http)) {
        throw UpdateError("업데이트 서버가 허용되지 않은 주소로 안내했어요: " + resolved);
      }
      url = resolved;
      continue;
    }
    if (status < 200 || status >= 300) {
      throw UpdateError("업데이트 서버가 오류로 응답했어요. (HTTP " + std::to_string(status) + ")");
    }
    const auto length = content_length(request.get());
    // Refuses an announced size over the limit before the handlers hear of the download.
    if (length && *length > limits.max_bytes) throw UpdateError(too_large());
    if (handlers.on_start) handlers.on_start(length);

    std::uint64_t received = 0;
    std::vector<std::uint8_t> buffer(64 * 1024);
    auto window_start = Clock::now();
    std::uint64_t window_bytes = 0;
    while (true) {
      DWORD read = 0;
      checked(WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read));
      // A successful read of zero bytes is the end of the body.
      if (read == 0) break;
      received += read;
      // Both size checks come before on_data, so a handler never sees bytes beyond the announced
      // length or the limit.
      if (length && received > *length) throw UpdateError("받은 내용이 서버가 알려준 크기보다 커서 중단했어요.");
      if (received > limits.max_bytes) throw UpdateError(too_large());
      if (handlers.on_data) handlers.on_data({buffer.data(), read});
      // Slower than the limit over a whole window counts as stalled.
      window_bytes += read;
      // At 1000 bytes and 30 seconds, a window needs 30000 bytes to pass. This runs only after a
      // read returns; a read that hangs is ended by the receive timeout.
      if (Clock::now() - window_start >= std::chrono::seconds(limits.low_speed_seconds)) {
        if (window_bytes < static_cast<std::uint64_t>(limits.low_speed_bytes) * limits.low_speed_seconds) {
          throw_timed_out("전송이 너무 느려요");
        }
        window_start = Clock::now();
        window_bytes = 0;
      }
    }
    // A connection that ends early can look like a normal end of body; only the announced length
    // reveals the missing rest.
    if (length && received != *length) throw UpdateError("업데이트 파일을 끝까지 받지 못했어요.");
    (void)kMaxDiscardedBody;
    return status;
  }
}

// Gathers the body in memory, bounded by limits.max_bytes. A 204 gives nothing, while an empty
// body under another 2xx status gives an empty string.
std::optional<std::string> http_get_text(const std::string& url, const FetchLimits& limits, std::stop_token stop) {
  std::string body;
  const FetchHandlers handlers{nullptr, [&body](std::span<const std::uint8_t> chunk) {
                                 body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                               }};
  if (http_get(url, limits, handlers, std::move(stop)) == 204) return std::nullopt;
  return body;
}

}  // namespace orvane::shell
