// The real orvane.exe on the scripted web view: its window, private scheme,
// served files, bridge, navigation and permission rules, crash reload, focus
// and close, as seen from the web view's side.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "double.hpp"
#include "shell/embedded_assets.hpp"

namespace webview2_double {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Compared character for character with the `error` text of every refused call below, so a
// reworded message in the shell has to be changed here too.
constexpr std::wstring_view kRefused = L"이 페이지에서는 앱 기능을 쓸 수 없어요.";
// Serves both as the start page the shell must open and as the source address of calls that are
// meant to be accepted.
const std::wstring kPage = L"orvane://app/index.html";

// UTF-8 never has fewer bytes than the same text has UTF-16 units ("이" is 3 bytes and 1 unit, a
// 4-byte emoji is 2 units), so a buffer of `s.size()` is enough and one call will do. Empty input
// converts to 0 units and gives an empty string.
std::wstring wide(std::string_view s) {
  std::wstring out(s.size(), L'\0');
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// UTF-8 can need more bytes than there are wide characters, so the first call only measures and
// the second one writes exactly `n` bytes.
std::string narrow(std::wstring_view s) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The launch secret, as the bridge script given to the page holds it.
std::string secret() {
  for (const auto& script : record().document_scripts) {
    const std::string text = narrow(script);
    // The marker is 16 characters long, so `at + 16` is the first character after the opening
    // quote, and the 64 after it are taken as the secret. Rewording that line of the bridge script
    // leaves this empty, and every call that needs the secret would then go out with an empty one.
    const auto at = text.find("const secret = \"");
    if (at != std::string::npos) return text.substr(at + 16, 64);
  }
  return {};
}

// Looks the function up at run time because older Windows versions do not export it. Without it,
// or when it returns 0 for a bad window, the size is worked out at 96 DPI. The step through
// `void*` keeps compilers from warning about the cast between function types.
UINT window_dpi(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  const auto get = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT dpi = get != nullptr ? get(window) : 0;
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// Scales the client size first and then adds the frame and caption. At 144 DPI, 800 by 600 becomes
// 1200 by 900 before the frame. AdjustWindowRectEx moves left and top below zero, so the size has
// to be a difference and not just right and bottom.
SIZE outer_for(int width, int height, UINT dpi) {
  RECT r{0, 0, MulDiv(width, static_cast<int>(dpi), 96), MulDiv(height, static_cast<int>(dpi), 96)};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The replies the page got for call `id`.
std::vector<Json> replies_to(int id) {
  std::vector<Json> out;
  for (const auto& posted : record().posted_json) {
    // With exceptions off, text that does not parse becomes a discarded value, which is not an
    // object and is skipped.
    const Json m = Json::parse(narrow(posted), nullptr, false);
    // A post without `orvaneReply` compares null with `id` and is passed over. The answer itself
    // is JSON inside the string `text`, hence the second parse.
    if (m.is_object() && m.value("orvaneReply", Json()) == id) out.push_back(Json::parse(m["text"].get<std::string>()));
  }
  return out;
}

// Replies pile up in the record for the whole run, so an id must not be used twice: a reused one
// would also match the replies to the earlier call.
int next_id = 100;

// One call from the top frame; waits for its answer, then lets the loop run a
// little longer so that a second answer would be seen.
std::vector<Json> call(const std::wstring& from, Json body) {
  // Sets the id on its own copy of the body, so a caller can pass the same body again. The first
  // call of the run gets 101.
  const int id = ++next_id;
  body["id"] = id;
  message(from, wide(body.dump()));
  pump_until([&] { return !replies_to(id).empty(); }, 10000);
  // A predicate that is never true turns the wait into a fixed 200 ms of message handling. If no
  // answer came within 10 seconds, the result is an empty list, which the callers' size checks
  // report.
  pump_until([] { return false; }, 200);
  return replies_to(id);
}

// The secret is read from the record when the body is built, so the shell must already have handed
// over its bridge script.
Json command(std::string name, Json args = Json::object()) {
  return {{"secret", secret()}, {"kind", "command"}, {"name", std::move(name)}, {"args", std::move(args)}};
}

// True only for exactly one reply whose `value.recording` is true. No reply, several replies or an
// error reply without a `value` all give false.
bool recording() {
  const auto replies = call(kPage, command("workflow_status"));
  return replies.size() == 1 && replies[0].value("value", Json::object()).value("recording", false);
}

// The addresses the shell handed to the system's URL handler (our stand-in
// rundll32.exe writes each command line it is started with).
std::vector<std::string> launched_urls() {
  wchar_t path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"WEBVIEW2_DOUBLE_LAUNCH_LOG", path, MAX_PATH)) return {};
  std::ifstream in(fs::path(path), std::ios::binary);
  std::vector<std::string> out;
  // The log is read afresh on each call, so a caller can poll it while launched processes are
  // still writing.
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("url.dll,FileProtocolHandler ");
    // The searched text, with its closing space, is 28 characters long, so the rest of the line is
    // the address alone. Lines without it are left out.
    if (at != std::string::npos) out.push_back(line.substr(at + 28));
  }
  return out;
}

// --- window and profile ---

TEST(ShellWindow, InnerSizeMinimumAndDpiFollowTheConfiguration) {
  const HWND window = record().parent;
  ASSERT_NE(window, nullptr);
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  EXPECT_STREQ(title, L"Orvane");
  EXPECT_TRUE(IsWindowVisible(window));

  const UINT dpi = window_dpi(window);
  RECT client{};
  GetClientRect(window, &client);
  // A client rectangle starts at 0,0, so right and bottom are its width and height. At 144 DPI the
  // expected size is 1800 by 1200.
  EXPECT_EQ(client.right, MulDiv(1200, static_cast<int>(dpi), 96));
  EXPECT_EQ(client.bottom, MulDiv(800, static_cast<int>(dpi), 96));
  // The web view covers the client area.
  ASSERT_FALSE(record().bounds.empty());
  EXPECT_EQ(record().bounds.back().right, client.right);
  EXPECT_EQ(record().bounds.back().bottom, client.bottom);

  // Per-monitor DPI, from the manifest.
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using AwarenessOf = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto context_of =
      reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
  const auto awareness_of = reinterpret_cast<AwarenessOf>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  ASSERT_TRUE(context_of != nullptr && awareness_of != nullptr);
  EXPECT_EQ(awareness_of(context_of(window)), DPI_AWARENESS_PER_MONITOR_AWARE);

  MINMAXINFO limits{};
  // The message is sent straight to the window procedure on this thread, which fills `limits`
  // before the call returns. The minimum is given to Windows as an outer size, so the 800 by 600
  // inner size goes through `outer_for` first.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  const SIZE minimum = outer_for(800, 600, dpi);
  EXPECT_EQ(limits.ptMinTrackSize.x, minimum.cx);
  EXPECT_EQ(limits.ptMinTrackSize.y, minimum.cy);

  // Another monitor's DPI: the window takes the size the system suggests,
  // and the web view follows the new client area.
  RECT before{};
  GetWindowRect(window, &before);
  // Keeps the top left corner and asks for a size that differs from the configured one, so that a
  // window ignoring the suggestion is noticed.
  RECT suggested{before.left, before.top, before.left + 1500, before.top + 1000};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT after{};
  GetWindowRect(window, &after);
  EXPECT_EQ(after.right - after.left, 1500);
  EXPECT_EQ(after.bottom - after.top, 1000);
  GetClientRect(window, &client);
  EXPECT_EQ(record().bounds.back().right, client.right);
  // Later tests use the same window, so its old place and size are put back. The checks since the
  // resize are EXPECTs, which do not leave the test early and skip this.
  SetWindowPos(window, nullptr, before.left, before.top, before.right - before.left, before.bottom - before.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST(ShellWindow, ProfileLivesUnderLocalAppDataNeverBesideTheProgram) {
  PWSTR local = nullptr;
  ASSERT_HRESULT_SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local));
  const fs::path expected = fs::path(local) / L"ai.orvane.desktop";
  // The path object has copied the text by now, and the buffer from SHGetKnownFolderPath is the
  // caller's to free.
  CoTaskMemFree(local);
  // Comparing as paths goes element by element, so a difference in slash style does not matter.
  EXPECT_EQ(fs::path(record().user_data_folder), expected);
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::wstring program_folder = fs::path(exe).parent_path().wstring();
  EXPECT_FALSE(record().user_data_folder.starts_with(program_folder)) << narrow(record().user_data_folder);
  // The installed runtime, not one shipped beside us.
  EXPECT_FALSE(record().browser_folder_given);
}

// --- scheme and files ---

TEST(ShellScheme, OneRegistrationOfOurOriginBeforeTheFirstPage) {
  ASSERT_EQ(record().environments, 1);
  const std::vector<SchemeSeen> expected = {{L"orvane", TRUE, TRUE, {L"orvane://app"}}};
  EXPECT_EQ(record().schemes.at(0), expected);
  // The options are read a second time, and that reading must list the same scheme and allowed
  // origin as the first.
  EXPECT_EQ(record().schemes_again.at(0), expected);

  ASSERT_EQ(record().filters.size(), 1u);
  EXPECT_EQ(record().filters[0].first, L"orvane://app/*");
  EXPECT_EQ(record().filters[0].second, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  // The optional tells "switched off" from "never set": an unset value does not equal FALSE, so
  // the shell must have turned the tools off explicitly.
  EXPECT_EQ(record().dev_tools, std::optional<BOOL>(FALSE));

  // The bridge script and the files are in place before the start page loads.
  const auto& steps = record().steps;
  const auto first_navigation = std::find(steps.begin(), steps.end(), "navigate");
  // The search stops at the first "navigate" and returns that position when it finds nothing, so
  // "not equal" means the step came earlier. With script, filter, navigate the positions are 0 and
  // 1 against 2.
  EXPECT_NE(std::find(steps.begin(), first_navigation, "script"), first_navigation);
  EXPECT_NE(std::find(steps.begin(), first_navigation, "filter"), first_navigation);
  ASSERT_FALSE(record().navigations.empty());
  EXPECT_EQ(record().navigations[0], kPage);
  EXPECT_EQ(secret().size(), 64u);
}

// What each kind of file must be served as, whatever the build embeds.
std::string expected_type(std::string_view path) {
  const std::pair<std::string_view, std::string_view> types[] = {
      {".html", "text/html"},    {".js", "text/javascript"}, {".css", "text/css"},         {".png", "image/png"},
      {".svg", "image/svg+xml"}, {".txt", "text/plain"},     {".json", "application/json"}};
  // The endings include the dot and are matched at the very end, so "data.json" is not taken for
  // ".js".
  for (const auto& [ending, type] : types) {
    if (path.ends_with(ending)) return std::string(type);
  }
  return "application/octet-stream";
}

// The file as the build embedded it, unpacked the way the app unpacks it.
std::string embedded_bytes(std::string_view path) {
  // Expected bodies come from the same store code the app uses, so these tests check how files are
  // served and not whether unpacking is right.
  const auto asset = orvane::shell::AssetStore(orvane::shell::embedded_files()).load(path);
  return asset ? asset->bytes : std::string();
}

TEST(ShellScheme, EveryEmbeddedFileIsServedWithItsType) {
  const auto files = orvane::shell::embedded_files();
  ASSERT_FALSE(files.empty());
  bool saw_index = false;
  for (const auto& file : files) {
    SCOPED_TRACE(std::string(file.path));
    // Embedded paths start with a slash, so they can be appended directly to the origin below.
    saw_index = saw_index || file.path == "/index.html";
    const Served served = request(L"orvane://app" + wide(file.path));
    ASSERT_TRUE(served.answered);
    EXPECT_EQ(served.status, 200);
    // Only the start is compared, which leaves room for a suffix such as a charset.
    EXPECT_TRUE(narrow(served.header(L"Content-Type")).starts_with(expected_type(file.path)))
        << narrow(served.header(L"Content-Type"));
    // The length must be that of the unpacked file, since the body is sent unpacked.
    EXPECT_EQ(narrow(served.header(L"Content-Length")), std::to_string(file.original_size));
    EXPECT_TRUE(served.body == embedded_bytes(file.path));
  }
  EXPECT_TRUE(saw_index);
}

TEST(ShellScheme, RoutesFallBackToTheInterfaceAndOtherAddressesAreNotServed) {
  std::string script_path;
  for (const auto& file : orvane::shell::embedded_files()) {
    // Takes the first script the build embeds, so the test does not depend on a file name that
    // changes between builds.
    if (file.path.ends_with(".js") && script_path.empty()) script_path = std::string(file.path);
  }
  ASSERT_FALSE(script_path.empty());
  const std::string index = embedded_bytes("/index.html");
  struct Case {
    std::wstring uri;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {L"orvane://app", 200, index},
      {L"orvane://app/", 200, index},
      {L"orvane://app/chat/room-7", 200, index},
      {L"orvane://app/settings/", 200, index},
      {L"orvane://app/missing-picture.png", 200, index},
      {L"orvane://app" + wide(script_path) + L"?v=2#top", 200, embedded_bytes(script_path)},
      {L"orvane://application/index.html", 404, ""},
      {L"https://example.com/index.html", 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.uri));
    const Served served = request(c.uri);
    // An address that is not served must still get a response, here a 404 with an empty body.
    ASSERT_TRUE(served.answered);
    EXPECT_EQ(served.status, c.status);
    EXPECT_TRUE(served.body == c.body);
  }
}

// --- bridge ---

TEST(ShellBridge, OurTopFrameWithTheSecretIsAnsweredOnce) {
  auto replies = call(kPage, command("workflow_status"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["ok"], true);
  EXPECT_EQ(replies[0]["value"]["recording"], false);

  // A worker command answers later, still once.
  replies = call(kPage, command("pc_list_windows"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["ok"], true);
  EXPECT_TRUE(replies[0]["value"].is_array());

  replies = call(kPage, {{"secret", secret()}, {"kind", "shell"}, {"name", "app.name"}});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["value"], "Orvane");

  // An unknown name gets a failed reply and not silence, so the page is not left waiting.
  replies = call(kPage, command("no_such_command"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["ok"], false);
}

TEST(ShellBridge, OtherOriginsMissingOrWrongSecretsAndFramesAreRefused) {
  Json wrong = command("workflow_start");
  // As long as the real secret, so the refusal has to come from its content and not from its
  // length.
  wrong["secret"] = std::string(64, 'a');
  Json missing = command("workflow_start");
  missing.erase("secret");
  Json number = command("workflow_start");
  number["secret"] = 7;
  // The first three carry the right secret from a wrong address, the last three come from the
  // right address with a bad secret, so each check is tried by itself. All of them ask to start a
  // recording, which the last line of the test would reveal if one got through.
  const std::pair<std::wstring, Json> refused[] = {
      {L"https://evil.example/index.html", command("workflow_start")},
      {L"orvane://app.evil.example/index.html", command("workflow_start")},
      {L"about:blank", command("workflow_start")},
      {kPage, wrong},
      {kPage, missing},
      {kPage, number},
  };
  for (const auto& [from, body] : refused) {
    SCOPED_TRACE(narrow(from) + " " + body.dump());
    const auto replies = call(from, body);
    // A refusal is still a reply to the call's own id, sent once.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["ok"], false);
    EXPECT_EQ(wide(replies[0]["error"].get<std::string>()), kRefused);
  }
  // Frames never get a way in: the shell asks for none of their events.
  EXPECT_EQ(record().frame_subscriptions, 0);
  const std::size_t before = record().posted_json.size();
  frame_message(kPage, wide(command("workflow_start").dump()));
  pump_until([] { return false; }, 200);
  EXPECT_EQ(record().posted_json.size(), before);
  // None of them started a recording.
  EXPECT_FALSE(recording());
}

TEST(ShellBridge, MalformedMessagesAreAnsweredOrIgnoredWithoutHarm) {
  // A parser that recursed once per bracket would run out of stack on this.
  const std::wstring deep(200000, L'[');
  // Four of these carry the real secret, so the fault left to find is a name that is a number,
  // arguments that are an array, an unknown shell name or an unknown kind. The last two hold a
  // number too large for a double and surrogates without their partner.
  const std::wstring messages[] = {
      L"",
      L"not json",
      L"\"just a string\"",
      L"[1,2,3]",
      L"null",
      deep,
      L"{\"secret\":\"" + wide(secret()) + L"\",\"kind\":\"command\",\"name\":5}",
      L"{\"secret\":\"" + wide(secret()) + L"\",\"kind\":\"command\",\"name\":\"pc_save_file\",\"args\":[]}",
      L"{\"secret\":\"" + wide(secret()) + L"\",\"kind\":\"shell\",\"name\":\"process.exit_all\",\"args\":{}}",
      L"{\"secret\":\"" + wide(secret()) + L"\",\"kind\":\"elsewhere\",\"name\":\"x\",\"id\":{\"a\":1}}",
      L"{\"id\":1e999}",
      L"{\"text\":\"\\ud800\",\"id\":\"\\udfff\"}",
  };
  for (const auto& text : messages) {
    SCOPED_TRACE(narrow(text.substr(0, 80)));
    const std::size_t before = record().posted_json.size();
    // Sent without `call`, because these texts have no usable id to match. Replies are counted by
    // how far the list of posts has grown.
    message(kPage, text);
    pump_until([] { return false; }, 50);
    ASSERT_LE(record().posted_json.size(), before + 1);
    for (std::size_t i = before; i < record().posted_json.size(); ++i) {
      const Json reply = Json::parse(narrow(record().posted_json[i]), nullptr, false);
      ASSERT_TRUE(reply.is_object());
      // Any answer must be a failure in the normal reply format, so its `text` has to parse as
      // well.
      EXPECT_EQ(Json::parse(reply["text"].get<std::string>())["ok"], false);
    }
  }
  // Still answering, and still this window.
  EXPECT_FALSE(recording());
  EXPECT_TRUE(IsWindow(record().parent));
}

TEST(ShellBridge, HostEventsReachOnlyOurPage) {
  // `n` tells the two events apart when the executed scripts are searched later.
  auto emit = [](int n) {
    return call(kPage, {{"secret", secret()},
                        {"kind", "shell"},
                        {"name", "event.emit"},
                        {"args", {{"event", "double-test"}, {"payload", {{"n", n}}}}}});
  };
  ASSERT_EQ(emit(1).size(), 1u);
  const auto delivered = [](int n) {
    // The closing brackets are part of the search, so 1 would not match a payload of 10. The text
    // must match the shell's compact JSON exactly, without spaces.
    const std::wstring wanted = L"__ORVANE_DELIVER__(\"double-test\",{\"n\":" + std::to_wstring(n) + L"})";
    for (const auto& script : record().executed_scripts) {
      if (script.find(wanted) != std::wstring::npos) return true;
    }
    return false;
  };
  // The reply to the emit call and the script that delivers the event are separate steps, so
  // delivery is polled for.
  EXPECT_TRUE(pump_until([&] { return delivered(1); }, 10000));

  // The page has moved elsewhere: the event is not run there.
  set_source(L"https://example.com/");
  // The message still names our page as its sender, so the call is answered. Only the main frame's
  // current address differs, and that must stop the delivery.
  ASSERT_EQ(emit(2).size(), 1u);
  // That something does not happen can only be seen by waiting a fixed time.
  pump_until([] { return false; }, 300);
  set_source(kPage);
  EXPECT_FALSE(delivered(2));
}

// --- navigation, new windows, permissions ---

TEST(ShellNavigation, OtherOriginsGoToTheBrowserOrAreUndone) {
  struct Case {
    std::wstring uri;
    bool user;
    COREWEBVIEW2_NAVIGATION_KIND kind;
    bool cancelled;
  };
  // Clicked http and https links are cancelled and passed to the browser. Reloads, history steps
  // and the file address are cancelled too but are missing from the launch list below. Our own
  // origin goes ahead.
  const Case cases[] = {
      {L"https://example.com/link", true, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, true},
      {L"http://example.com/plain", true, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, true},
      {L"https://example.com/reloaded", false, COREWEBVIEW2_NAVIGATION_KIND_RELOAD, true},
      {L"https://example.com/history", false, COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD, true},
      {L"file:///C:/windows/win.ini", true, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, true},
      {L"orvane://app/chat", true, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.uri));
    EXPECT_EQ(navigate(c.uri, c.user, c.kind), c.cancelled);
  }
  // A load elsewhere that nobody clicked commits and is undone: back to the start page.
  const std::size_t navigations = record().navigations.size();
  // False means the shell let the load go on. Its answer is a new navigation to the start page,
  // already recorded when this returns.
  EXPECT_FALSE(navigate(L"https://example.com/script-moved-us", false));
  ASSERT_GT(record().navigations.size(), navigations);
  EXPECT_EQ(record().navigations.back(), kPage);
  EXPECT_TRUE(pump_until([] { return source() == kPage; }));

  EXPECT_TRUE(new_window(L"https://example.com/new-tab"));
  // Even our own origin counts as handled, and neither this nor the script address may show up
  // among the launches.
  EXPECT_TRUE(new_window(L"orvane://app/second-window"));
  EXPECT_TRUE(new_window(L"javascript:alert(1)"));

  // Only the http(s) addresses reached the system's URL handler, each once.
  const std::multiset<std::string> expected = {"https://example.com/link", "http://example.com/plain",
                                               "https://example.com/new-tab"};
  EXPECT_TRUE(pump_until([&] { return launched_urls().size() >= expected.size(); }));
  // Leaves time for a launch too many to reach the log. The whole log is compared, so an address
  // opened by an earlier test would fail here as well.
  pump_until([] { return false; }, 500);
  const auto launched = launched_urls();
  EXPECT_EQ(std::multiset<std::string>(launched.begin(), launched.end()), expected);
}

TEST(ShellPermissions, MicrophoneForOurOriginOnly) {
  struct Case {
    std::wstring uri;
    COREWEBVIEW2_PERMISSION_KIND kind;
    COREWEBVIEW2_PERMISSION_STATE state;
  };
  // Only the first pair is allowed. The others change either the kind or the origin, including a
  // host that merely begins like ours.
  const Case cases[] = {
      {kPage, COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, COREWEBVIEW2_PERMISSION_STATE_ALLOW},
      {kPage, COREWEBVIEW2_PERMISSION_KIND_CAMERA, COREWEBVIEW2_PERMISSION_STATE_DENY},
      {kPage, COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION, COREWEBVIEW2_PERMISSION_STATE_DENY},
      {kPage, COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS, COREWEBVIEW2_PERMISSION_STATE_DENY},
      {kPage, COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ, COREWEBVIEW2_PERMISSION_STATE_DENY},
      {kPage, COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION, COREWEBVIEW2_PERMISSION_STATE_DENY},
      {L"https://evil.example/", COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, COREWEBVIEW2_PERMISSION_STATE_DENY},
      {L"orvane://app.evil.example/", COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, COREWEBVIEW2_PERMISSION_STATE_DENY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.uri) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(permission(c.uri, c.kind), c.state);
  }
  // A frame claiming our origin inside a page that is not ours gets nothing.
  set_source(L"https://example.com/");
  EXPECT_EQ(permission(kPage, COREWEBVIEW2_PERMISSION_KIND_MICROPHONE), COREWEBVIEW2_PERMISSION_STATE_DENY);
  set_source(kPage);
}

// --- crash reload and focus ---

TEST(ShellRecovery, CrashedPageReloadsAtOnceThenAfterAPause) {
  // Counts are taken relative to this value, so reloads from earlier tests do not matter.
  const int reloads = record().reloads;
  process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  // The first reload happens inside the event itself, so it is checked without running the loop.
  EXPECT_EQ(record().reloads, reloads + 1);
  // Again at once: not in a tight loop, but it does come back.
  process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
  // Still one: the second reload waits for a timer, which can only fire once the loop runs in the
  // next line.
  EXPECT_EQ(record().reloads, reloads + 1);
  EXPECT_TRUE(pump_until([&] { return record().reloads == reloads + 2; }, 15000));
  // A sub-frame's process is the frame's business.
  process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED);
  pump_until([] { return false; }, 200);
  EXPECT_EQ(record().reloads, reloads + 2);
  EXPECT_TRUE(pump_until([] { return source() == kPage; }));
}

TEST(ShellFocus, ActivatingTheWindowMovesFocusIntoTheWebView) {
  const std::size_t before = record().focus_moves.size();
  // Sent and not posted, so the handler has finished and the focus move is recorded when the next
  // line checks it.
  SendMessageW(record().parent, WM_ACTIVATE, WA_CLICKACTIVE, 0);
  ASSERT_EQ(record().focus_moves.size(), before + 1);
  EXPECT_EQ(record().focus_moves.back(), COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  // Losing activation must not pull focus back into the web view.
  SendMessageW(record().parent, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(record().focus_moves.size(), before + 1);
}

// --- closing: last, it ends the run ---

// The page hears "window-closing" while its window is still there; then the
// window goes, the web view is closed with it and the loop ends (the run's
// status shows that the process ended cleanly).
TEST(ShellClose, ThePageHearsWindowClosingThenTheWindowGoes) {
  // GoogleTest runs tests in the order they are defined unless shuffling is turned on, which would
  // close the window before other tests have used it.
  const HWND window = record().parent;
  ASSERT_TRUE(IsWindow(window));
  const std::size_t before = record().executed_scripts.size();
  // Posted, so the close is handled by the message loop as a user's would be, while `pump_until`
  // runs that loop.
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(pump_until([&] { return !IsWindow(window); }, 10000)) << "the window did not go";
  int heard = 0;
  // Starts at the old count so that only scripts run since the close request are looked at.
  for (std::size_t i = before; i < record().executed_scripts.size(); ++i) {
    if (record().executed_scripts[i].find(L"(\"window-closing\",") == std::wstring::npos) continue;
    ++heard;
    // Both lists get one entry per script, so the same index tells whether the window still
    // existed when this script ran.
    EXPECT_TRUE(record().executed_with_window[i]) << "the page heard of the close after the window had gone";
  }
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(record().view_closed);
}

}  // namespace
}  // namespace webview2_double
