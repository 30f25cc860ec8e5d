#include "main/local_ai.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "capture_fakes.hpp"
#include "fakes.hpp"
#include "main/host_commands.hpp"
#include "main/local_ai_keys.hpp"
#include "main/local_ai_tools.hpp"

namespace orvane {
namespace {
namespace fs = std::filesystem;

// Finds only the commands it is given, and remembers what was looked up.
class PathLauncher final : public platform::ProcessLauncher {
 public:
  std::set<std::string> on_path;
  mutable std::vector<std::string> looked_up;
  std::optional<std::string> start_detached(const platform::Launch&) override { return "not expected"; }
  std::optional<fs::path> find_on_path(const std::string& command) const override {
    looked_up.push_back(command);
    if (!on_path.contains(command)) return std::nullopt;
    return fs::path("/opt/tools") / command;
  }
};

class TempHome {
 public:
  TempHome() {
    std::string pattern = (fs::temp_directory_path() / "orvane-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempHome() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const fs::path& path() const { return path_; }
  void file(const std::string& name) const { std::ofstream(path_ / name) << "{}"; }
  void folder(const std::string& name) const { fs::create_directories(path_ / name); }

 private:
  fs::path path_;
};

enum class Marker { None, JsonFile, JsonFolder, ClaudeFolder, ClaudeFile, ClaudeFolderLink, Both };

void place(const TempHome& home, Marker marker) {
  switch (marker) {
    case Marker::None:
      break;
    case Marker::JsonFile:
      home.file(".claude.json");
      break;
    case Marker::JsonFolder:
      home.folder(".claude.json");
      break;
    case Marker::ClaudeFolder:
      home.folder(".claude");
      break;
    case Marker::ClaudeFile:
      home.file(".claude");
      break;
    case Marker::ClaudeFolderLink:
      home.folder("real-claude");
      fs::create_directory_symlink(home.path() / "real-claude", home.path() / ".claude");
      break;
    case Marker::Both:
      home.file(".claude.json");
      home.folder(".claude");
      break;
  }
}

TEST(LocalAiTools, InstalledAndSignInTable) {
  struct Case {
    std::set<std::string> on_path;
    Marker marker;
    bool claude_installed;
    bool claude_configured;
    bool codex;
    bool gemini;
  };
  const std::vector<Case> cases = {
      {{}, Marker::None, false, false, false, false},
      {{}, Marker::Both, false, false, false, false},  // signed in earlier, since removed
      {{"claude"}, Marker::None, true, false, false, false},
      {{"claude"}, Marker::JsonFile, true, true, false, false},
      {{"claude"}, Marker::JsonFolder, true, true, false, false},  // any kind of entry
      {{"claude"}, Marker::ClaudeFolder, true, true, false, false},
      {{"claude"}, Marker::ClaudeFolderLink, true, true, false, false},
      {{"claude"}, Marker::ClaudeFile, true, false, false, false},  // must be a folder
      {{"claude"}, Marker::Both, true, true, false, false},
      {{"codex", "gemini"}, Marker::Both, false, false, true, true},
      {{"claude", "codex", "gemini"}, Marker::JsonFile, true, true, true, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    TempHome home;
    place(home, c.marker);
    PathLauncher launcher;
    launcher.on_path = c.on_path;
    testing::FakeEnvironment env;
    env.vars["HOME"] = home.path().string();

    const std::vector<LocalAiTool> expected = {
        {"claude-code", c.claude_installed, c.claude_configured},
        {"codex", c.codex, false},
        {"gemini", c.gemini, false},
    };
    EXPECT_EQ(find_local_ai_tools(launcher, env), expected) << "case " << i;
    EXPECT_EQ(launcher.looked_up, (std::vector<std::string>{"claude", "codex", "gemini"})) << "case " << i;
  }
}

TEST(LocalAiTools, SignInHomeFolderFallsBackOnlyWhenHomeIsUnsetOrEmpty) {
  TempHome signed_in;
  signed_in.file(".claude.json");
  TempHome fresh;
  PathLauncher launcher;
  launcher.on_path = {"claude"};
  auto configured = [&](const std::map<std::string, std::string, std::less<>>& vars) {
    testing::FakeEnvironment env;
    env.vars = vars;
    return find_local_ai_tools(launcher, env).at(0).configured;
  };
  EXPECT_TRUE(configured({{"HOME", signed_in.path().string()}}));
  EXPECT_TRUE(configured({{"HOME", ""}, {"USERPROFILE", signed_in.path().string()}}));
  EXPECT_TRUE(configured({{"USERPROFILE", signed_in.path().string()}}));
  EXPECT_FALSE(configured({{"HOME", fresh.path().string()}, {"USERPROFILE", signed_in.path().string()}}));
  EXPECT_FALSE(configured({{"HOME", ""}, {"USERPROFILE", ""}}));
  EXPECT_FALSE(configured({}));
}

// The real search of the search path, over a private PATH of fake tools.
TEST(LocalAiTools, RealPathLookupFindsOnlyExecutableFiles) {
  TempHome root;
  const fs::path first = root.path() / "first";
  const fs::path second = root.path() / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  const auto tool = [](const fs::path& p, fs::perms perms) {
    std::ofstream(p) << "#!/bin/sh\nexit 0\n";
    fs::permissions(p, perms);
  };
  tool(first / "codex", fs::perms::owner_read | fs::perms::owner_write);  // not executable
  tool(second / "codex", fs::perms::owner_all);                           // found further on
  fs::create_directories(first / "gemini");                               // a folder, not a program
  fs::permissions(first / "gemini", fs::perms::owner_all);
  tool(second / "claude", fs::perms::owner_all);
  fs::create_symlink(second / "claude", first / "claude-link");

  struct SavedPath {
    std::optional<std::string> value;
    SavedPath() {
      if (const char* p = std::getenv("PATH")) value = p;
    }
    ~SavedPath() {
      if (value) {
        ::setenv("PATH", value->c_str(), 1);
      } else {
        ::unsetenv("PATH");
      }
    }
  } saved;
  ::setenv("PATH", (first.string() + ":" + (root.path() / "missing").string() + ":" + second.string()).c_str(), 1);

  platform::SystemProcessLauncher launcher;
  EXPECT_EQ(launcher.find_on_path("codex"), second / "codex");
  EXPECT_EQ(launcher.find_on_path("claude"), second / "claude");
  EXPECT_EQ(launcher.find_on_path("claude-link"), first / "claude-link");
  EXPECT_EQ(launcher.find_on_path("gemini"), std::nullopt);
  EXPECT_EQ(launcher.find_on_path(""), std::nullopt);

  testing::FakeEnvironment env;
  env.vars["HOME"] = root.path().string();
  root.file(".claude.json");
  const std::vector<LocalAiTool> expected = {
      {"claude-code", true, true}, {"codex", true, false}, {"gemini", false, false}};
  EXPECT_EQ(find_local_ai_tools(launcher, env), expected);

  ::setenv("PATH", (root.path() / "missing").c_str(), 1);
  const std::vector<LocalAiTool> none = {
      {"claude-code", false, false}, {"codex", false, false}, {"gemini", false, false}};
  EXPECT_EQ(find_local_ai_tools(launcher, env), none);
}

TEST(LocalAiKeys, MaskCountsCodePoints) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", "••••"},
      {"1234567", "••••"},
      {"12345678", "123…5678"},
      {"sk-ant-api03-abcdefWXYZ", "sk-…WXYZ"},
      {"가나다라마바사", "••••"},  // 7 code points, 21 bytes
      {"가나다라마바사아", "가나다…마바사아"},
      {"ab가😀cd😀é", "ab가…cd😀é"},
      {"😀😀😀😀😀😀😀", "••••"},
  };
  for (const auto& [key, masked] : cases) EXPECT_EQ(mask_api_key(key), masked) << key;
}

TEST(LocalAiKeys, TrimsUnicodeWhiteSpaceAndRefusesInvalidUtf8) {
  EXPECT_EQ(trimmed_utf8("  sk-key\n"), "sk-key");
  EXPECT_EQ(trimmed_utf8("\t\r\n sk key \u00A0\u3000"), "sk key");
  EXPECT_EQ(trimmed_utf8(" \n\t"), "");
  EXPECT_EQ(trimmed_utf8("키-값"), "키-값");
  EXPECT_EQ(trimmed_utf8("sk-\xFF"), std::nullopt);
  EXPECT_EQ(trimmed_utf8("sk-\xC0\xAF"), std::nullopt);      // overlong
  EXPECT_EQ(trimmed_utf8("sk-\xED\xA0\x80"), std::nullopt);  // surrogate
  EXPECT_EQ(trimmed_utf8("sk-\xE2\x80"), std::nullopt);      // cut short
}

TEST(LocalAiKeys, ProviderOrderFallbackAndTrimming) {
  using Vars = std::map<std::string, std::string, std::less<>>;
  struct Case {
    Vars vars;
    std::vector<LocalApiKey> expected;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{"GEMINI_API_KEY", "gem-12345678"}}, {{"google", "gem…5678", "gem-12345678"}}},
      {{{"GOOGLE_API_KEY", "goog-key-1"}, {"GEMINI_API_KEY", "gem-key-2"}}, {{"google", "goo…ey-1", "goog-key-1"}}},
      {{{"GOOGLE_API_KEY", "   "}, {"GEMINI_API_KEY", "gem-key-2"}}, {{"google", "gem…ey-2", "gem-key-2"}}},
      {{{"GOOGLE_API_KEY", "bad-\xFF-key"}, {"GEMINI_API_KEY", "short"}}, {{"google", "••••", "short"}}},
      {{{"ANTHROPIC_API_KEY", ""}, {"OPENAI_API_KEY", " \n"}}, {}},
      {{{"OPENAI_API_KEY", "  sk-proj-abcd1234\n"}}, {{"openai", "sk-…1234", "sk-proj-abcd1234"}}},
      {{{"OPENAI_API_KEY", " 1234567 "}}, {{"openai", "••••", "1234567"}}},
      {{{"GEMINI_API_KEY", "g-gemini-9"}, {"OPENAI_API_KEY", "o-openai-9"}, {"ANTHROPIC_API_KEY", "a-anthro-9"}},
       {{"anthropic", "a-a…ro-9", "a-anthro-9"},
        {"openai", "o-o…ai-9", "o-openai-9"},
        {"google", "g-g…ni-9", "g-gemini-9"}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    testing::FakeEnvironment env;
    env.vars = cases[i].vars;
    EXPECT_EQ(find_api_keys(env), cases[i].expected) << "case " << i;
  }
}

TEST(LocalAi, CommandsRunOnMainThreadAndReplyWithOrderedRecords) {
  testing::FakeEnvironment env;
  PathLauncher launcher;
  launcher.on_path = {"codex"};
  env.vars["OPENAI_API_KEY"] = "sk-abcdefgh";
  testing::FakeHost host;
  HostServices services = host.services(env, launcher);
  const auto table = build_command_table(services);

  const auto* tools = table.find("detect_local_ai_subscriptions");
  const auto* keys = table.find("detect_local_api_keys");
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(tools->runs_on, RunsOn::MainThread);
  EXPECT_EQ(keys->runs_on, RunsOn::MainThread);

  const auto tools_reply = tools->body(Json::object());
  ASSERT_TRUE(tools_reply.ok());
  EXPECT_EQ(tools_reply.value().dump(), R"([{"tool":"claude-code","installed":false,"configured":false},)"
                                        R"({"tool":"codex","installed":true,"configured":false},)"
                                        R"({"tool":"gemini","installed":false,"configured":false}])");

  const auto keys_reply = keys->body(Json::object());
  ASSERT_TRUE(keys_reply.ok());
  EXPECT_EQ(keys_reply.value().dump(), R"([{"provider":"openai","masked":"sk-…efgh","value":"sk-abcdefgh"}])");

  env.vars.clear();
  EXPECT_EQ(keys->body(Json::object()).value().dump(), "[]");
}

}  // namespace
}  // namespace orvane
