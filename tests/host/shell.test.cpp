/*
 * Tests what lies between the web page and the native commands. Asset tests resolve request paths,
 * unpack zstd data and follow file names through the built interface. Bridge tests send messages
 * through a real dispatcher with an executor that runs tasks on the spot, and check that refused
 * ones reach neither a command body nor a shell operation. The rest covers script JSON, the guard
 * around C callbacks, the reply format and strict base64.
 */
#include <gtest/gtest.h>
#include <zstd.h>

#include <map>
#include <regex>
#include <set>

#include "main/base64.hpp"
#include "main/dispatcher.hpp"
#include "main/script_json.hpp"
#include "platform/callback_guard.hpp"
#include "shell/bridge.hpp"
#include "shell/embedded_assets.hpp"

namespace orvane::shell {
namespace {

TEST(EmbeddedAssets, FallbackOrder) {
  const std::set<std::string, std::less<>> files = {"/index.html", "/renderer.js", "/docs/index.html",
                                                    "/about.html"};
  // std::less<> lets the set be searched with a string_view without building a string first.
  auto exists = [&](std::string_view p) { return files.contains(p); };
  // The order shows in the pairs: the exact file, then index.html inside a folder of that name,
  // then the name with ".html", and last the main document. So "/about" finds "/about.html", while
  // "/chat/x" matches no file and gets "/index.html".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/renderer.js", "/renderer.js"}, {"/", "/index.html"},          {"", "/index.html"},
      {"/docs", "/docs/index.html"},    {"/docs/", "/docs/index.html"}, {"/about", "/about.html"},
      {"/chat/x", "/index.html"},       {"/knowledge/a/b", "/index.html"}, {"renderer.js", "/renderer.js"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(resolve_asset_path(path, exists), expected) << path;
}

TEST(EmbeddedAssets, StoreDecompresses) {
  const std::string html = "<!doctype html><title>t</title>";
  // ZSTD_compressBound gives the worst-case size, so the buffer is large enough to start with and
  // is cut to the real length afterwards.
  std::string packed(ZSTD_compressBound(html.size()), '\0');
  packed.resize(ZSTD_compress(packed.data(), packed.size(), html.data(), html.size(), 3));
  // The entry points into packed without copying it, so that string must outlive the use of the
  // store. The two sizes are the packed and the unpacked length.
  const EmbeddedFile files[] = {{"/index.html", "text/html", reinterpret_cast<const unsigned char*>(packed.data()),
                                 packed.size(), html.size()}};
  AssetStore store(files);
  const auto deep = store.load("/chat/room-1");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->bytes, html);
  EXPECT_EQ(deep->mime, "text/html");
  // With no files at all the fallback has nothing to return either.
  EXPECT_FALSE(AssetStore({}).load("/index.html"));
}

// Whatever the build emits is embedded: every file the document and the scripts name is there with its type, and
// every script, stylesheet and picture is reached from the document.
TEST(EmbeddedAssets, TheBuiltInterfaceIsEmbedded) {
  std::map<std::string, std::string> mimes;
  for (const auto& f : embedded_files()) mimes.emplace(std::string(f.path), std::string(f.mime));
  ASSERT_TRUE(mimes.contains("/index.html"));
  ASSERT_TRUE(mimes.contains("/renderer.js"));
  EXPECT_TRUE(mimes.contains("/renderer.js.LICENSE.txt"));
  // Exactly one picture is expected, so this number has to change when the interface gains or
  // loses a PNG.
  EXPECT_EQ(std::count_if(mimes.begin(), mimes.end(), [](const auto& m) { return m.first.ends_with(".png"); }), 1);
  EXPECT_GE(std::count_if(mimes.begin(), mimes.end(), [](const auto& m) { return m.first.ends_with(".css"); }), 1);
  EXPECT_GE(std::count_if(mimes.begin(), mimes.end(), [](const auto& m) { return m.first.ends_with(".js"); }), 2);

  const AssetStore store(embedded_files());
  // Matches a file name that follows a double quote or slash and ends at a double quote:
  // src="/renderer.js" yields renderer.js. Names in single quotes or with further dots are not
  // found.
  const std::regex named(R"re(["/]([A-Za-z0-9_-]+\.(js|css|png))")re");
  std::set<std::string> reached = {"/index.html"};
  std::vector<std::string> queue = {"/index.html"};
  while (!queue.empty()) {
    const std::string path = queue.back();
    queue.pop_back();
    // Stylesheets and pictures count as reached but are not searched, so a file named only inside
    // a stylesheet would be reported as unused.
    if (!path.ends_with(".js") && !path.ends_with(".html")) continue;
    const auto asset = store.load(path);
    ASSERT_TRUE(asset) << path;
    for (std::sregex_iterator it(asset->bytes.begin(), asset->bytes.end(), named), end; it != end; ++it) {
      const std::string ref = "/" + (*it)[1].str();
      ASSERT_TRUE(mimes.contains(ref)) << path << " names " << ref;
      // A name is queued only when it is first seen, so scripts that name each other do not keep
      // the loop going.
      if (reached.insert(ref).second) queue.push_back(ref);
    }
  }
  EXPECT_EQ(mimes.at("/renderer.js"), "text/javascript; charset=utf-8");
  for (const auto& [path, mime] : mimes) {
    if (path.ends_with(".css")) {
      EXPECT_EQ(mime, "text/css; charset=utf-8") << path;
    }
    // Other types, such as the licence text, are embedded without having to be named by anything.
    if (path.ends_with(".js") || path.ends_with(".css") || path.ends_with(".png")) {
      EXPECT_TRUE(reached.contains(path)) << path << " is embedded but nothing loads it";
    }
  }
}

// Records each operation and answers with its name, so a test sees both that the call arrived and
// which one it was.
class NoOps final : public ShellOperations {
 public:
  std::vector<ShellOp> seen;
  void perform(ShellOp op, const Json&, Dispatcher::Completion done) override {
    seen.push_back(op);
    done(Outcome::success(std::string(shell_op_name(op))));
  }
};

// Runs a task inside the post call on the caller's thread, so commands that answer directly have
// done so before the bridge returns.
class InlineExecutor final : public Executor {
 public:
  void post_to_main(std::function<void()> t) override { t(); }
  void post_to_worker(std::function<void()> t) override { t(); }
};

TEST(Bridge, SecretOriginAndRouting) {
  CommandTable table;
  int runs = 0;
  table.add({"echo", RunsOn::MainThread, [&](const Json& a) {
               ++runs;
               return Outcome::success(a);
             }});
  InlineExecutor ex;
  Dispatcher dispatcher(table, ex);
  NoOps ops;
  const std::string secret = make_bridge_secret();
  ASSERT_EQ(secret.size(), 64u);
  EXPECT_NE(secret, make_bridge_secret());
  Bridge bridge(secret, dispatcher, ops);

  // Returns the answer straight away; out must be filled by the time handle returns, which the
  // inline executor takes care of.
  auto send = [&](const Json& msg, bool ours) {
    std::optional<Outcome> out;
    bridge.handle(msg, ours, [&](Outcome o) { out = std::move(o); });
    return *out;
  };
  const Json good{{"secret", secret}, {"kind", "command"}, {"name", "echo"}, {"args", {{"a", 1}}}};
  EXPECT_EQ(send(good, true).value(), (Json{{"a", 1}}));

  Json wrong = good;
  // Has the right length of 64 but other content, while the shorter one below is a true prefix of
  // 63 characters. Length and content both have to match.
  wrong["secret"] = std::string(64, '0');
  Json none = good;
  none.erase("secret");
  Json shorter = good;
  shorter["secret"] = secret.substr(0, 63);
  for (const auto& [msg, ours] : std::vector<std::pair<Json, bool>>{
           {good, false}, {wrong, true}, {none, true}, {shorter, true}, {Json("x"), true}, {Json(), true}}) {
    // Each of these gets the same text, so the answer does not tell which check failed.
    EXPECT_EQ(send(msg, ours).error(), kBridgeRefused) << msg.dump();
  }
  // Only the first good message ran the body; none of the refused ones did.
  EXPECT_EQ(runs, 1);

  Json unknown = good;
  // Command names are case-sensitive. The secret is right here, so the answer names the unknown
  // command instead of the general refusal.
  unknown["name"] = "Echo";
  EXPECT_EQ(send(unknown, true).error(), "unknown command: Echo");

  Json null_args = good;
  // A null args value reaches the command as an empty object.
  null_args["args"] = nullptr;
  EXPECT_EQ(send(null_args, true).value(), Json::object());

  EXPECT_EQ(send(Json{{"secret", secret}, {"kind", "shell"}, {"name", "app.version"}}, true).value(), "app.version");
  for (const char* refused : {"fs.write", "shell.open", "window.set_title", "process.spawn", ""}) {
    const auto r = send(Json{{"secret", secret}, {"kind", "shell"}, {"name", refused}}, true);
    EXPECT_FALSE(r.ok()) << refused;
  }
  // Only app.version arrived. The refused names were stopped before the operations object was
  // called.
  EXPECT_EQ(ops.seen.size(), 1u);
}

// Every malformed message is refused without a body running, and nothing
// escapes: an exception here would leave the web view's C callback.
TEST(Bridge, MalformedMessagesAreRefused) {
  CommandTable table;
  int runs = 0;
  table.add({"echo", RunsOn::MainThread, [&](const Json& a) {
               ++runs;
               return Outcome::success(a);
             }});
  InlineExecutor ex;
  Dispatcher dispatcher(table, ex);
  NoOps ops;
  const std::string secret = make_bridge_secret();
  Bridge bridge(secret, dispatcher, ops);
  // An object left open after the secret and a comma. The cases that use it carry the right
  // secret, so they are refused for what follows it.
  const std::string head = R"({"secret":")" + secret + R"(",)";
  // One case leaves out the closing brace and so is not JSON at all. The last is complete JSON
  // whose args nest 100 deep, beyond the 64 levels that the ScriptJson test below accepts.
  const std::vector<std::string> texts = {
      head + R"("kind":{},"name":"echo"})",
      head + R"("kind":[],"name":"echo"})",
      head + R"("kind":1,"name":"echo"})",
      head + R"("kind":null,"name":"echo"})",
      head + R"("name":"echo"})",
      head + R"("kind":"command","name":{}})",
      head + R"("kind":"Command","name":"echo"})",
      head + R"("kind":"command","name":"echo")",
      "",
      "{",
      "null",
      R"({"kind":"command","name":"echo"})",
      head + R"("kind":"command","name":"echo","args":)" + std::string(100, '[') + std::string(100, ']') + "}",
  };
  for (const auto& text : texts) {
    int answers = 0;
    // Starts as a success, so a reply that never comes fails the checks below as well.
    Outcome last = Outcome::success();
    ASSERT_NO_THROW(bridge.handle_text(text, true, [&](Outcome o) {
      ++answers;
      last = std::move(o);
    })) << text;
    // Exactly one answer is required: with none the page would go on waiting, and a second would
    // have no request to belong to.
    EXPECT_EQ(answers, 1) << text;
    EXPECT_EQ(last.error(), kBridgeRefused) << text;
  }
  EXPECT_EQ(runs, 0);

  // Shell operations get the same argument rule as commands.
  std::optional<Outcome> shell_reply;
  bridge.handle_text(head + R"("kind":"shell","name":"app.version","args":[1]})", true,
                     [&](Outcome o) { shell_reply = std::move(o); });
  // rfind with position 0 tests for a prefix, so the detail after the colon may change freely.
  EXPECT_EQ(shell_reply->error().rfind("invalid arguments for command app.version:", 0), 0u);
  EXPECT_TRUE(ops.seen.empty());

  // A lone surrogate in an argument is that argument's error, not a refused page.
  std::optional<Outcome> lone;
  bridge.handle_text(head + R"("kind":"command","name":"echo","args":{"text":"a\ud800b"}})", true,
                     [&](Outcome o) { lone = std::move(o); });
  EXPECT_EQ(lone->error(), "invalid arguments for command echo: key text holds text that is not valid Unicode");
  EXPECT_EQ(runs, 0);
}

TEST(ScriptJson, LoneSurrogatesAreKeptWhereTheyAreAndNestingIsBounded) {
  const std::string lone = "\xED\xA0\x80";
  // 64 levels are accepted, and the case that wraps this text in one more pair of brackets is
  // refused.
  const std::string deepest = std::string(64, '[') + std::string(64, ']');
  const std::vector<std::pair<std::string, std::optional<Json>>> cases = {
      {R"("\ud800")", Json(lone)},
      {R"("x\udc00y\ud800")", Json("x" + lone + "y" + lone)},
      {R"("\ud83d\ude00")", Json("😀")},               // a pair is one character
      {R"("\ud83d\ud83d\ude00")", Json(lone + "😀")},  // a high one before a pair
      {R"("\\ud800")", Json("\\ud800")},              // an escaped backslash, then plain text
      {R"("\ufffd\ufffe")", Json("\uFFFD\uFFFE")},    // real replacement and non-characters stay
      {R"({"\ud800":[1,"\udfff"]})", Json{{lone, Json::array({1, lone})}}},
      {R"({"\ud800":1,"\ufffd":2})", std::nullopt},  // the two keys meet in one parse only
      {R"(["\ud800")", std::nullopt},
      {R"("\ud80")", std::nullopt},
      {deepest, Json::parse(deepest)},
      {"[" + deepest + "]", std::nullopt},
      {R"(["[[[[", "{{{{"])", Json::array({"[[[[", "{{{{"})},  // brackets inside strings do not nest
  };
  for (const auto& [text, expected] : cases) {
    const auto got = parse_script_json(text);
    // Must stop the test on a mismatch, because the comparison below reads both optionals.
    ASSERT_EQ(got.has_value(), expected.has_value()) << text;
    if (got) {
      EXPECT_EQ(*got, *expected) << text;
    }
  }
}

int doubled(int x) {
  if (x < 0) throw std::runtime_error("negative");
  return x * 2;
}
int thrown_int(int x) {
  if (x < 0) throw 42;  // not even an exception class
  return x;
}
// Counts before it throws, so the test can tell that the body ran and was not skipped.
void counted_then_thrown(int* seen) {
  *seen += 1;
  throw std::bad_alloc();
}

TEST(CallbackGuard, ThrowingCallbacksReturnTheirFallback) {
  EXPECT_EQ(platform::c_callback<&doubled>(4), 8);
  EXPECT_EQ(platform::c_callback<&doubled>(-1), 0);
  // The fallback is 0 unless a second template argument sets it. The extra parentheses keep the
  // comma between the template arguments from splitting the macro's arguments.
  EXPECT_EQ((platform::c_callback<&thrown_int, 7>(-1)), 7);
  int seen = 0;
  platform::c_callback<&counted_then_thrown>(&seen);
  EXPECT_EQ(seen, 1);
  // Checked at compile time: an exception must not cross into the C code that makes the call.
  static_assert(noexcept(platform::c_callback<&doubled>(1)));
}

TEST(Bridge, ReplyWireForm) {
  EXPECT_EQ(reply_text(Outcome::success()), R"({"ok":true,"value":null})");
  EXPECT_EQ(reply_text(Outcome::failure("허용되지 않은 URL")), R"({"ok":false,"error":"허용되지 않은 URL"})");
  // The sample holds a quote and a closing script tag. The quote must come out escaped, or it
  // would end the string literal early.
  const std::string script = bridge_page_script("abc\"</script>");
  EXPECT_NE(script.find(R"("abc\"</script>")"), std::string::npos) << "the secret is a JSON string literal";
}

TEST(Base64, RoundTripAndStrictness) {
  // Lengths 0 to 6 cover each padding form twice or more: "foo" needs none, "fo" one sign and "f"
  // two.
  for (const std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    EXPECT_EQ(base64_decode(base64_encode(s)), std::vector<std::uint8_t>(s.begin(), s.end())) << s;
  }
  // The bytes ff fe fd split into the six-bit values 63, 63, 59 and 61, which give "//79". This
  // pins the standard alphabet with "/" and not the URL form with "_".
  EXPECT_EQ(base64_encode(std::string("\xff\xfe\xfd", 3)), "//79");
  EXPECT_THROW(base64_decode("Zm9v\n"), Base64Error);
  EXPECT_THROW(base64_decode("Zg"), Base64Error);
  EXPECT_THROW(base64_decode("Zg=a"), Base64Error);
  EXPECT_THROW(base64_decode("Zg==Zg=="), Base64Error);
  // h is 33, binary 100001, and with one output byte the low four bits must be zero. "Zg==" is the
  // only accepted spelling of "f".
  EXPECT_THROW(base64_decode("Zh=="), Base64Error);
  EXPECT_THROW(base64_decode("Zm9v-_=="), Base64Error);
}

}  // namespace
}  // namespace orvane::shell
