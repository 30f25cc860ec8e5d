// The host's Windows rules without a desktop: the command table as the page
// calls it, addresses and settings pages, command lines, pc_save_file with
// Windows paths, text and program lookup.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <shellapi.h>
#include <wincred.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "capture_fakes.hpp"
#include "fakes.hpp"
#include "main/base64.hpp"
#include "main/dispatcher.hpp"
#include "main/host_commands.hpp"
#include "main/open_external.hpp"
#include "main/utf8_path.hpp"
#include "platform/secret_store.hpp"
#include "platform/system_pages.hpp"
#include "platform/win32/app_names.win32.hpp"
#include "platform/win32/command_line.win32.hpp"
#include "platform/win32/system_folders.win32.hpp"
#include "platform/win32/text.win32.hpp"
#include "platform/win32/window_rules.win32.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using platform::win32::narrow_lossy;

// Makes dispatching predictable on one thread: worker tasks run at once inside post_to_worker,
// while main tasks wait in the queue until Harness::call runs them.
class InlineExecutor final : public Executor {
 public:
  std::deque<std::function<void()>> main;
  void post_to_main(std::function<void()> task) override { main.push_back(std::move(task)); }
  void post_to_worker(std::function<void()> task) override { task(); }
};

// A complete command table over fakes. The declaration order matters, since members are
// initialised from top to bottom: the services need the three fakes, the table needs the services,
// and the dispatcher needs the table and the executor. Tests change env after construction and
// expect the commands to see it.
struct Harness {
  testing::FakeEnvironment env;
  testing::RecordingLauncher launcher;
  testing::FakeHost host;
  HostServices services = host.services(env, launcher);
  CommandTable table = build_command_table(services);
  InlineExecutor executor;
  Dispatcher dispatcher{table, executor};

  // Runs one command to its end and returns its outcome. An empty optional means that the
  // dispatcher does not know the name, or that no reply had come when the main queue ran dry. A
  // command that fails still gives a value, an Outcome that is not ok.
  std::optional<Outcome> call(std::string_view name, const Json& args) {
    std::optional<Outcome> out;
    if (!dispatcher.dispatch(name, args, [&](Outcome o) { out = std::move(o); })) return std::nullopt;
    // A task may post further tasks, so each is taken off the queue before it runs and the loop
    // goes on until nothing is left. The reply is written to the local variable, hence the
    // draining before the return.
    while (!executor.main.empty()) {
      auto t = std::move(executor.main.front());
      executor.main.pop_front();
      t();
    }
    return out;
  }
};

// Wine's ntdll exports this function and the one of Windows does not.
bool under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The real system folder of this machine, independent of the variables in the fake environment.
std::string system32() { return narrow_lossy(platform::win32::system_folder().wstring()); }

TEST(WindowsDispatch, CommandsAsThePageCallsThem) {
  Harness h;
  EXPECT_EQ(h.call("pc_permissions", Json::object())->value(), (Json{{"screen", true}, {"platform", "windows"}}));
  // Command names are matched with their case; a wrong case is an unknown command, not a failing
  // one.
  EXPECT_FALSE(h.call("PC_PERMISSIONS", Json::object()).has_value());
  // The path key is absent, and the error has to name it so that the caller can tell which
  // argument is missing.
  const auto missing_key = h.call("pc_save_file", Json{{"base64", ""}});
  ASSERT_TRUE(missing_key);
  EXPECT_FALSE(missing_key->ok());
  EXPECT_NE(missing_key->error().find("path"), std::string::npos) << missing_key->error();

  // The program's path is built from the variable, so D:\Win must give
  // D:\Win\System32\rundll32.exe. The address travels as an argument of its own and keeps its %20
  // unchanged.
  h.env.vars["SystemRoot"] = "D:\\Win";
  ASSERT_TRUE(h.call("open_external", Json{{"url", "https://a.example/?q=a%20b"}})->ok());
  ASSERT_EQ(h.launcher.started.size(), 1u);
  EXPECT_EQ(h.launcher.started[0], (platform::Launch{"D:\\Win\\System32\\rundll32.exe",
                                                     {"url.dll,FileProtocolHandler", "https://a.example/?q=a%20b"}}));
  // A raw space and a scheme other than http or https are refused. The count after these two calls
  // is still 1, which shows that nothing was started for them.
  EXPECT_EQ(h.call("open_external", Json{{"url", "https://a.example/a b"}})->error(), "허용되지 않은 URL");
  EXPECT_EQ(h.call("open_external", Json{{"url", "mailto:a@b.example"}})->error(), "허용되지 않은 URL");
  EXPECT_EQ(h.launcher.started.size(), 1u);

  // Without the variable the usual C:\Windows is taken.
  h.env.vars.erase("SystemRoot");
  h.launcher.started.clear();
  ASSERT_TRUE(h.call("open_external", Json{{"url", "http://127.0.0.1/"}})->ok());
  EXPECT_EQ(h.launcher.started.at(0).program, "C:\\Windows\\System32\\rundll32.exe");
}

TEST(WindowsDispatch, SettingsPagesThroughStart) {
  Harness h;
  const std::string cmd = system32() + "\\cmd.exe";
  // The kind is compared with its case: "microphone" has a page of its own, while "Microphone" and
  // "screen" both fall back to the general privacy page.
  for (const auto& [kind, page] :
       std::vector<std::pair<std::string, std::string>>{{"microphone", "ms-settings:privacy-microphone"},
                                                        {"Microphone", "ms-settings:privacy"},
                                                        {"screen", "ms-settings:privacy"}}) {
    h.launcher.started.clear();
    ASSERT_TRUE(h.call("pc_open_settings", Json{{"kind", kind}})->ok()) << kind;
    ASSERT_EQ(h.launcher.started.size(), 1u);
    // The empty argument is the window title. The start command takes a first quoted argument as
    // the title, so without this placeholder a quoted page could be mistaken for one.
    EXPECT_EQ(h.launcher.started[0], (platform::Launch{cmd, {"/C", "start", "", page}})) << kind;
  }
}

// What the started program's own parser makes of our command line.
std::vector<std::wstring> parsed(const std::wstring& line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> out(argv, argv + count);
  // CommandLineToArgvW returns one block holding the pointers and the strings. The strings were
  // copied into the vector above, so the block can be released here.
  LocalFree(argv);
  return out;
}

TEST(WindowsCommandLine, ArgumentsSurviveTheParser) {
  const std::vector<std::wstring> args = {L"plain",
                                          L"",
                                          L"two words",
                                          L"quote\"inside",
                                          L"C:\\Program Files\\",
                                          L"back\\\\slashes\\",
                                          L"\\\"",
                                          L"tab\there",
                                          L"한글 인자",
                                          L"url.dll,FileProtocolHandler"};
  const std::wstring program = L"C:\\Program Files\\Orvane\\orvane.exe";
  const auto back = parsed(platform::win32::command_line(program, args));
  // An ASSERT, because the loop below indexes back[i + 1]; an argument that was lost or split
  // would shift the rest or run past the end.
  ASSERT_EQ(back.size(), args.size() + 1);
  EXPECT_EQ(back[0], program);
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(back[i + 1], args[i]) << i;
  // Quotes are added where they are needed. A plain word stays as it is, but an empty argument has
  // to become a pair of quotes, or it would vanish from the line.
  EXPECT_EQ(platform::win32::quote_argument(L"plain"), L"plain");
  EXPECT_EQ(platform::win32::quote_argument(L""), L"\"\"");
}

// Runs pc_save_file on the real file system with a temporary folder as the user's home. The
// command learns of that home through USERPROFILE in the fake environment.
class WindowsSaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps runs at the same time apart. A leftover of an earlier run with the same
    // id is removed before the folder is made.
    home = fs::path(temp) / (L"orvane-save-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(home);
    fs::create_directories(home);
    env.vars["USERPROFILE"] = utf8_from_path(home);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw, so a file that cannot be deleted does not turn a passed
    // test into a failure.
    fs::remove_all(home, ec);
  }
  // Builds a new harness for each call, so nothing but the files on disk carries over from one
  // save to the next. The fixture's env is copied in before the call; a test changes that one to
  // affect later saves.
  Outcome save(const std::string& path, const std::string& text) {
    Harness h;
    h.env = env;
    return h.call("pc_save_file", Json{{"path", path}, {"base64", base64_encode(text)}}).value();
  }
  // Binary mode shows the bytes as stored, without line end translation. A file that does not
  // exist reads as an empty string.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testing::FakeEnvironment env;
  fs::path home;
};

TEST_F(WindowsSaveFile, TildeBackslashAndRepeats) {
  const std::string home_text = utf8_from_path(home);
  // Blanks around the path are dropped, the tilde becomes the home folder, and the missing folder
  // is created on the way.
  const Outcome first = save("  ~\\기록\\단계 1.jpg ", "one");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), home_text + "\\기록\\단계 1.jpg");
  EXPECT_EQ(read(home / L"기록" / L"단계 1.jpg"), "one");
  // A relative path starts at the home folder, so this is the same file again. The existing one is
  // not overwritten: the number goes before the extension, and the reply tells the page the name
  // that was really used.
  const Outcome second = save("기록\\단계 1.jpg", "two");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), home_text + "\\기록\\단계 1 (2).jpg");
  EXPECT_EQ(read(home / L"기록" / L"단계 1 (2).jpg"), "two");
  const Outcome forward = save("~/a/b.txt", "three");
  ASSERT_TRUE(forward.ok()) << forward.error();
  EXPECT_EQ(read(home / L"a" / L"b.txt"), "three");
}

TEST_F(WindowsSaveFile, RefusalsTouchNothing) {
  const std::string home_text = utf8_from_path(home);
  // Paths that leave the home folder, and the home folder itself, which is no file name. The
  // fourth goes down into a, back to home and then one above it, so checking how the path begins
  // is not enough.
  for (const std::string& path :
       {std::string("~"), std::string(""), std::string("..\\x.txt"), std::string("~\\a\\..\\..\\x.txt"),
        std::string("C:\\Users\\Public\\x.txt"), std::string("Z:\\x.txt"), home_text}) {
    const Outcome r = save(path, "x");
    EXPECT_EQ(r.error(), "홈 폴더 안에만 저장할 수 있어요.") << path;
  }
  // Not even the folder a from the fourth path may exist: a path is judged before folders are made
  // for it.
  EXPECT_TRUE(fs::is_empty(home));
  // With no home known the answer is a different message, so the page can tell this from a refused
  // place.
  env.vars.erase("USERPROFILE");
  EXPECT_EQ(save("~\\x.txt", "x").error(), "홈 폴더를 찾지 못했어요.");
}

TEST_F(WindowsSaveFile, LinkBelowHomeIsRefused) {
  // A sibling of the home folder, so it is outside although its name begins with the same text.
  const fs::path outside = home.parent_path() / (home.filename().wstring() + L"-outside");
  fs::create_directories(outside);
  const bool linked = CreateSymbolicLinkW((home / L"link").c_str(), outside.c_str(),
                                          SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */);
  const DWORD attributes = GetFileAttributesW((home / L"link").c_str());
  // wine 8 reports success but makes no link.
  if (!linked || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    // TearDown removes home alone, so this folder has to be removed here and again at the end of
    // the test.
    fs::remove_all(outside);
    GTEST_SKIP() << "this system makes no folder links, so the refusal of one is not exercised here";
  }
  // As text the path lies below home. It can be refused only by looking at where the link really
  // leads.
  EXPECT_EQ(save("~\\link\\x.txt", "x").error(), "홈 폴더 안에만 저장할 수 있어요.");
  EXPECT_TRUE(fs::is_empty(outside));
  fs::remove_all(outside);
}

TEST(WindowsText, Base64AndUnicode) {
  // The length is given because the text starts with a NUL byte, which would otherwise end the
  // string at once.
  const std::string bytes("\x00\xff\x10 한글", 9);
  EXPECT_EQ(base64_decode(base64_encode(bytes)), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(base64_encode(std::string_view("ab")), "YWI=");
  // Decoding is strict: missing padding and a blank inside the text are errors, not something to
  // skip over.
  EXPECT_THROW(base64_decode("YWI"), Base64Error);
  EXPECT_THROW(base64_decode("YW I="), Base64Error);

  EXPECT_EQ(platform::win32::narrow(platform::win32::widen("한글 ✓")), "한글 ✓");
  // Half of a surrogate pair has no UTF-8 form, so narrow returns no value instead of a
  // replacement character.
  EXPECT_FALSE(platform::win32::narrow(std::wstring(1, wchar_t(0xD800))).has_value());
  // A variable that is not valid Unicode counts as not set.
  SetEnvironmentVariableW(L"ORVANE_TEST_VALUE", std::wstring(1, wchar_t(0xD800)).c_str());
  EXPECT_FALSE(platform::SystemEnvironment().get("ORVANE_TEST_VALUE").has_value());
  SetEnvironmentVariableW(L"ORVANE_TEST_VALUE", L"값");
  EXPECT_EQ(platform::SystemEnvironment().get("ORVANE_TEST_VALUE"), "값");
  // A null value deletes the variable, which also cleans up after the test.
  SetEnvironmentVariableW(L"ORVANE_TEST_VALUE", nullptr);
  EXPECT_FALSE(platform::SystemEnvironment().get("ORVANE_TEST_VALUE").has_value());
}

TEST(WindowsAppNames, FirstNonBlankStringInAnyLanguage) {
  using Strings = std::map<std::pair<std::wstring, std::wstring>, std::wstring>;
  // Feeds choose_app_name from a map in place of a file's version information. A key that is not
  // in the map gives nullopt; a key with a blank text gives that text, and choose_app_name has to
  // pass over it.
  const auto pick = [](const Strings& strings, const std::vector<std::wstring>& languages) {
    return platform::win32::choose_app_name(
        languages,
        [&](const std::wstring& key, const std::wstring& language) -> std::optional<std::wstring> {
          const auto it = strings.find({key, language});
          if (it == strings.end()) return std::nullopt;
          return it->second;
        },
        L"tool.exe");
  };
  const std::vector<std::wstring> both = {L"041204b0", L"040904b0"};
  // The kind of string counts before the language: a FileDescription in the second language wins
  // over a ProductName in the first. The blanks around the name are trimmed.
  EXPECT_EQ(pick({{{L"FileDescription", L"040904b0"}, L" Editor "}, {{L"ProductName", L"041204b0"}, L"제품"}}, both),
            "Editor");
  // A description of blanks alone counts as missing, so the search moves on to InternalName.
  EXPECT_EQ(pick({{{L"FileDescription", L"041204b0"}, L"  "}, {{L"InternalName", L"040904b0"}, L"inner"}}, both),
            "inner");
  EXPECT_EQ(pick({{{L"OriginalFilename", L"041204b0"}, L"orig.exe"}}, both), "orig.exe");
  EXPECT_EQ(pick({}, both), "tool.exe");
  // With no languages there is nothing to look up, so the file name is used although a description
  // exists.
  EXPECT_EQ(pick({{{L"FileDescription", L"040904b0"}, L"Editor"}}, {}), "tool.exe");
}

TEST(WindowsWindowRules, WhatIsEnumerated) {
  using platform::win32::WindowTraits;
  // A window that passes every rule, as the starting point for the cases below.
  const WindowTraits normal{true, L"Notepad", false, false, L"memo", 300, 200};
  EXPECT_TRUE(is_enumerated(normal));
  // Changes a fresh copy of the normal window, so a different answer can come only from the change
  // made in that case.
  auto with = [&](auto change) {
    WindowTraits w = normal;
    change(w);
    return is_enumerated(w);
  };
  EXPECT_FALSE(with([](WindowTraits& w) { w.visible = false; }));
  EXPECT_FALSE(with([](WindowTraits& w) { w.class_name.clear(); }));
  EXPECT_FALSE(with([](WindowTraits& w) { w.cloaked = true; }));
  EXPECT_FALSE(with([](WindowTraits& w) { w.frame_width = 0; }));
  EXPECT_FALSE(with([](WindowTraits& w) { w.frame_height = -5; }));
  // Some classes are left out by name even when the window is otherwise normal.
  EXPECT_FALSE(with([](WindowTraits& w) { w.class_name = L"Progman"; }));
  EXPECT_FALSE(with([](WindowTraits& w) { w.class_name = L"Button"; }));
  EXPECT_FALSE(with([](WindowTraits& w) { w.tool_window = true, w.title.clear(); }));
  EXPECT_TRUE(with([](WindowTraits& w) { w.tool_window = true; }));  // a titled tool window stays
  // The taskbar's class is an exception: untitled and a tool window, which is refused two cases
  // above, yet it stays.
  EXPECT_TRUE(with([](WindowTraits& w) { w.tool_window = true, w.title.clear(), w.class_name = L"Shell_TrayWnd"; }));
}

TEST(WindowsPrograms, LookupAndStart) {
  platform::SystemProcessLauncher launcher;
  // The name is given without .exe, so the lookup has to add the extension itself.
  EXPECT_TRUE(launcher.find_on_path("cmd").has_value());
  if (under_wine()) {
    // wine's "where" ends with 0 whatever it is asked: only the found case is checked there.
    std::cout << "[ NOTE     ] under wine, a missing program is not checked (its where.exe always succeeds)\n";
  } else {
    EXPECT_FALSE(launcher.find_on_path("orvane-no-such-tool").has_value());
  }
  EXPECT_FALSE(launcher.find_on_path("").has_value());
  const auto t0 = std::chrono::steady_clock::now();
  // The return value is an optional error text: empty means started, so EXPECT_FALSE checks for
  // success. The time limit below makes sure that starting does not hang.
  EXPECT_FALSE(launcher.start_detached({system32() + "\\cmd.exe", {"/C", "exit", "0"}}));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  const auto missing = launcher.start_detached({"C:\\orvane\\no-such-program.exe", {}});
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->empty());
}

TEST(WindowsSecrets, CredentialStoreKeepsEachUsersValues) {
  const auto store = platform::make_system_secret_store();
  // This is the real credential store of the user who runs the tests. The process id in the name
  // keeps the entries apart from those of other runs.
  const std::string user = "user-" + std::to_string(GetCurrentProcessId());
  // Counted in bytes: 3 + 1 + 3 for the first part, 1 for the NUL, 3 for the last character and 1
  // for the literal's own terminator make 12. The value thus has a NUL in the middle and one at
  // the end.
  const std::string value("키 값\0끝", 12);
  // Clears what an interrupted run with the same process id may have left; whether there was
  // something does not matter.
  store->remove(user, "room:1");
  EXPECT_FALSE(store->get(user, "room:1").has_value());
  store->put(user, "room:1", value);
  store->put(user + "-other", "room:1", "다른 사람");
  EXPECT_EQ(store->get(user, "room:1"), value) << "bytes kept exactly, NUL included";
  // A second put under the same name replaces the value, and the other user's entry of that name
  // is not touched.
  store->put(user, "room:1", "새 값");
  EXPECT_EQ(store->get(user, "room:1"), "새 값");
  EXPECT_EQ(store->get(user + "-other", "room:1"), "다른 사람");
  // The result tells whether there was an entry to remove, so the second call gives false and does
  // not throw.
  EXPECT_TRUE(store->remove(user, "room:1"));
  EXPECT_FALSE(store->remove(user, "room:1"));
  EXPECT_FALSE(store->get(user, "room:1").has_value());
  EXPECT_TRUE(store->remove(user + "-other", "room:1"));
  // One byte over the system's limit must be an error; a value cut short without notice would be
  // worse than none.
  EXPECT_THROW(store->put(user, "big", std::string(CRED_MAX_CREDENTIAL_BLOB_SIZE + 1, 'x')),
               platform::SecretStoreError);
}

TEST(WindowsSecrets, ClearingAUserTakesAllOfItsEntriesAndNoOther) {
  const auto store = platform::make_system_secret_store();
  const std::string user = "clear-" + std::to_string(GetCurrentProcessId());
  for (const char* name : {"vane_config_r1", "vane_config_r2", "n"}) store->put(user, name, "sk-test");
  // A user whose id starts with the same text keeps its entry.
  store->put(user + "-other", "vane_config_r1", "kept");
  // Exactly three. The other user's id begins with this one, as clear-42-other does with clear-42,
  // so matching by prefix alone would remove four.
  EXPECT_EQ(store->remove_all(user), 3u);
  EXPECT_FALSE(store->get(user, "vane_config_r1").has_value());
  EXPECT_EQ(store->get(user + "-other", "vane_config_r1"), "kept");
  EXPECT_EQ(store->remove_all(user), 0u);
  // Checks the count for the other user and leaves the store without entries of this test.
  EXPECT_EQ(store->remove_all(user + "-other"), 1u);
}

// The executable carries the app's identity: version 0.5.46.0, its name and icon.
TEST(WindowsApp, ExecutableIdentity) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The first parent_path gives the folder of the test program and the next two climb two levels,
  // so X\a\b\test.exe leads to X\orvane.exe. Moving the test's output folder breaks this.
  const fs::path app = fs::path(self).parent_path().parent_path().parent_path() / L"orvane.exe";
  if (!fs::exists(app)) GTEST_SKIP() << "orvane.exe is not built (no WebView2 SDK)";
  DWORD ignored = 0;
  // The size is 0 when a file has no version information, which leaves the vector empty and fails
  // the check below.
  std::vector<unsigned char> info(GetFileVersionInfoSizeW(app.c_str(), &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(app.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  // The pointer received here points into the info buffer, so that vector must outlive its use.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  // Each number packs two parts of 16 bits: 0 and 5 in the first, 46 and 0 in the second, which
  // together read 0.5.46.0.
  EXPECT_EQ(fixed->dwFileVersionMS, (0u << 16) | 5u);
  EXPECT_EQ(fixed->dwFileVersionLS, (46u << 16) | 0u);
  EXPECT_EQ(platform::win32::app_name_of_executable(app), "Orvane Desktop - AI 메신저 데스크톱 앱");
  // Loaded as data, so none of the program's code runs; the module serves only to look up the icon
  // with id 1.
  HMODULE image = LoadLibraryExW(app.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
  FreeLibrary(image);
}

}  // namespace
}  // namespace orvane
