#include "main/open_external.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fakes.hpp"

namespace orvane {
namespace {

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(OpenExternal, AddressTable) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://orvane.example/path?q=a%20b", true},
      {"http://127.0.0.1:8080/", true},
      {"https://예시.example/경로", true},
      {"https://", true},  // not otherwise parsed
      {"https://a.example/a b", false},
      {"mailto:someone@example.com", false},
      {"HTTPS://a.example", true},
      {"Http://a.example", true},
      {"hTTpS://a.example/경로", true},
      {"HTTPS:/a.example", false},
      {"HTTPX://a.example", false},
      {"ftp://a.example", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {" https://a.example", false},
      {"https://a.example/\"onclick", false},
      {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(is_allowed_external_url(url), ok) << url;
}

TEST(OpenExternal, EveryControlAndSpaceCharacterIsRefused) {
  std::vector<char32_t> refused;
  for (char32_t c = 0x00; c <= 0x1F; ++c) refused.push_back(c);
  for (char32_t c = 0x7F; c <= 0x9F; ++c) refused.push_back(c);
  for (char32_t c = 0x2000; c <= 0x200A; ++c) refused.push_back(c);
  for (char32_t c : {0x20, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) refused.push_back(c);
  for (char32_t c : refused) {
    EXPECT_FALSE(is_allowed_external_url("https://a.example/x" + utf8(c) + "y"))
        << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {0x21, 0x7E, 0xA1, 0x200B, 0x3001, 0xAC00}) {
    EXPECT_TRUE(is_allowed_external_url("https://a.example/x" + utf8(c) + "y")) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(OpenExternal, RefusalAndLaunchFailure) {
  testing::FakeEnvironment env;
  testing::RecordingLauncher launcher;
  const auto refused = open_external("https://a.example/a b", launcher, env);
  EXPECT_EQ(refused.error(), "허용되지 않은 URL");
  EXPECT_TRUE(launcher.started.empty());

  launcher.fail_with = "Permission denied";
  EXPECT_EQ(open_external("https://a.example", launcher, env).error(), "Permission denied");
}

TEST(OpenExternal, RealLaunchIsNotWaitedForAndLeavesNoZombie) {
  platform::SystemProcessLauncher launcher;
  // A program that outlives the call proves it was not waited for.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_FALSE(launcher.start_detached({"sleep", {"0.3"}}));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250));
  const auto missing = launcher.start_detached({"orvane-no-such-program", {}});
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, "No such file or directory");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // No child of ours is left unreaped.
  const std::string self = std::to_string(::getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    EXPECT_FALSE(ppid == self && state == "Z") << line;
  }
}

}  // namespace
}  // namespace orvane
