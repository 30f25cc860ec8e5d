#include <gtest/gtest.h>
#include <zstd.h>

#include <set>

#include "main/base64.hpp"
#include "main/dispatcher.hpp"
#include "shell/bridge.hpp"
#include "shell/embedded_assets.hpp"

namespace orvane::shell {
namespace {

TEST(EmbeddedAssets, FallbackOrder) {
  const std::set<std::string, std::less<>> files = {"/index.html", "/renderer.js", "/docs/index.html",
                                                    "/about.html"};
  auto exists = [&](std::string_view p) { return files.contains(p); };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/renderer.js", "/renderer.js"}, {"/", "/index.html"},          {"", "/index.html"},
      {"/docs", "/docs/index.html"},    {"/docs/", "/docs/index.html"}, {"/about", "/about.html"},
      {"/chat/x", "/index.html"},       {"/knowledge/a/b", "/index.html"}, {"renderer.js", "/renderer.js"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(resolve_asset_path(path, exists), expected) << path;
}

TEST(EmbeddedAssets, StoreDecompresses) {
  const std::string html = "<!doctype html><title>t</title>";
  std::string packed(ZSTD_compressBound(html.size()), '\0');
  packed.resize(ZSTD_compress(packed.data(), packed.size(), html.data(), html.size(), 3));
  const EmbeddedFile files[] = {{"/index.html", "text/html", reinterpret_cast<const unsigned char*>(packed.data()),
                                 packed.size(), html.size()}};
  AssetStore store(files);
  const auto deep = store.load("/chat/room-1");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->bytes, html);
  EXPECT_EQ(deep->mime, "text/html");
  EXPECT_FALSE(AssetStore({}).load("/index.html"));
}

TEST(EmbeddedAssets, TheBuiltInterfaceIsEmbedded) {
  std::set<std::string> names;
  for (const auto& f : embedded_files()) names.insert(std::string(f.path));
  ASSERT_EQ(names.size(), 4u);
  EXPECT_TRUE(names.contains("/index.html"));
  EXPECT_TRUE(names.contains("/renderer.js"));
  EXPECT_TRUE(names.contains("/renderer.js.LICENSE.txt"));
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".png"); }), 1);
}

class NoOps final : public ShellOperations {
 public:
  std::vector<ShellOp> seen;
  void perform(ShellOp op, const Json&, Dispatcher::Completion done) override {
    seen.push_back(op);
    done(Outcome::success(std::string(shell_op_name(op))));
  }
};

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

  auto send = [&](const Json& msg, bool ours) {
    std::optional<Outcome> out;
    bridge.handle(msg, ours, [&](Outcome o) { out = std::move(o); });
    return *out;
  };
  const Json good{{"secret", secret}, {"kind", "command"}, {"name", "echo"}, {"args", {{"a", 1}}}};
  EXPECT_EQ(send(good, true).value(), (Json{{"a", 1}}));

  Json wrong = good;
  wrong["secret"] = std::string(64, '0');
  Json none = good;
  none.erase("secret");
  Json shorter = good;
  shorter["secret"] = secret.substr(0, 63);
  for (const auto& [msg, ours] : std::vector<std::pair<Json, bool>>{
           {good, false}, {wrong, true}, {none, true}, {shorter, true}, {Json("x"), true}, {Json(), true}}) {
    EXPECT_EQ(send(msg, ours).error(), kBridgeRefused) << msg.dump();
  }
  EXPECT_EQ(runs, 1);

  Json unknown = good;
  unknown["name"] = "Echo";
  EXPECT_EQ(send(unknown, true).error(), "unknown command: Echo");

  Json null_args = good;
  null_args["args"] = nullptr;
  EXPECT_EQ(send(null_args, true).value(), Json::object());

  EXPECT_EQ(send(Json{{"secret", secret}, {"kind", "shell"}, {"name", "app.version"}}, true).value(), "app.version");
  for (const char* refused : {"fs.write", "shell.open", "window.set_title", "process.spawn", ""}) {
    const auto r = send(Json{{"secret", secret}, {"kind", "shell"}, {"name", refused}}, true);
    EXPECT_FALSE(r.ok()) << refused;
  }
  EXPECT_EQ(ops.seen.size(), 1u);
}

TEST(Bridge, ReplyWireForm) {
  EXPECT_EQ(reply_text(Outcome::success()), R"({"ok":true,"value":null})");
  EXPECT_EQ(reply_text(Outcome::failure("허용되지 않은 URL")), R"({"ok":false,"error":"허용되지 않은 URL"})");
  const std::string script = bridge_page_script("abc\"</script>");
  EXPECT_NE(script.find(R"("abc\"</script>")"), std::string::npos) << "the secret is a JSON string literal";
}

TEST(Base64, RoundTripAndStrictness) {
  for (const std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    EXPECT_EQ(base64_decode(base64_encode(s)), std::vector<std::uint8_t>(s.begin(), s.end())) << s;
  }
  EXPECT_EQ(base64_encode(std::string("\xff\xfe\xfd", 3)), "//79");
  EXPECT_THROW(base64_decode("Zm9v\n"), Base64Error);
  EXPECT_THROW(base64_decode("Zg"), Base64Error);
  EXPECT_THROW(base64_decode("Zg=a"), Base64Error);
  EXPECT_THROW(base64_decode("Zg==Zg=="), Base64Error);
  EXPECT_THROW(base64_decode("Zh=="), Base64Error);
  EXPECT_THROW(base64_decode("Zm9v-_=="), Base64Error);
}

}  // namespace
}  // namespace orvane::shell
