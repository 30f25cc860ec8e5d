#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fakes.hpp"
#include "main/base64.hpp"
#include "pc_capture/save_file.hpp"
#include "pc_capture/save_path.hpp"

namespace orvane::pc_capture {
namespace {
namespace fs = std::filesystem;

TEST(SavePath, LexicalRules) {
  const fs::path home = "/home/u";
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"~/Pictures/a.jpg", "/home/u/Pictures/a.jpg"},
      {"  ~/a.jpg \t", "/home/u/a.jpg"},
      {"a.jpg", "/home/u/a.jpg"},
      {"shots/./a.jpg", "/home/u/shots/a.jpg"},
      {"/home/u/x/a.jpg", "/home/u/x/a.jpg"},
      {"/home/u//x/", "/home/u/x"},
      {"~", std::nullopt},
      {"~/", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"/home/u", std::nullopt},
      {"/home/user2/a.jpg", std::nullopt},
      {"/home/uu/a.jpg", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"~/../u/a.jpg", std::nullopt},
      {"~/a/../b.jpg", std::nullopt},
      {"..", std::nullopt},
      {"~\\a.jpg", std::nullopt},  // "/home/u\a.jpg": a sibling of the home folder here
      {"~other/a.jpg", "/home/u/~other/a.jpg"},
  };
  for (const auto& [raw, expected] : cases) {
    const auto got = resolve_save_path(home, raw);
    if (expected) {
      ASSERT_TRUE(got) << raw;
      EXPECT_EQ(got->full.string(), *expected) << raw;
    } else {
      EXPECT_FALSE(got) << raw << " -> " << (got ? got->full.string() : "");
    }
  }
}

TEST(SavePath, HomeFolderChoice) {
  EXPECT_EQ(home_folder("/h", "/p"), fs::path("/h"));
  EXPECT_EQ(home_folder(std::nullopt, "/p"), fs::path("/p"));
  EXPECT_EQ(home_folder(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(home_folder("", "/p"), std::nullopt);
  EXPECT_EQ(home_folder("relative", std::nullopt), std::nullopt);
}

TEST(SavePath, CandidateNames) {
  EXPECT_EQ(candidate_name("a.jpg", 1), "a.jpg");
  EXPECT_EQ(candidate_name("a.jpg", 2), "a (2).jpg");
  EXPECT_EQ(candidate_name("a.tar.gz", 3), "a.tar (3).gz");
  EXPECT_EQ(candidate_name("notes", 2), "notes (2)");
  EXPECT_EQ(candidate_name(".hidden", 2), ".hidden (2)");
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("orvane-save-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    home = root / "home";
    outside = root / "outside";
    fs::create_directories(home);
    fs::create_directories(outside);
    env.vars["HOME"] = home.string();
  }
  void TearDown() override { fs::remove_all(root); }

  Outcome save(const std::string& path, const std::string& text = "hello") {
    return save_file(env, path, base64_encode(text));
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t entries_under(const fs::path& p) {
    return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(p), {}));
  }

  fs::path root, home, outside;
  testing::FakeEnvironment env;
};

TEST_F(SaveFileTest, WritesBelowHomeAndNumbersRepeats) {
  const auto first = save("~/Orvane/shot.jpg", "one");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), (home / "Orvane/shot.jpg").string());
  const auto second = save("Orvane/shot.jpg", "two");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), (home / "Orvane/shot (2).jpg").string());
  const auto third = save("Orvane/shot.jpg", "three");
  EXPECT_EQ(third.value(), (home / "Orvane/shot (3).jpg").string());
  EXPECT_EQ(read(home / "Orvane/shot.jpg"), "one");
  EXPECT_EQ(read(home / "Orvane/shot (2).jpg"), "two");
  EXPECT_EQ(save("plain", "x").value(), (home / "plain").string());
  EXPECT_EQ(save("plain", "y").value(), (home / "plain (2)").string());
}

TEST_F(SaveFileTest, RefusalsTouchNothing) {
  for (const std::string& path : std::vector<std::string>{"~", "", "../outside/x.jpg", "~/a/../../outside/x.jpg",
                                                        (outside / "x.jpg").string(), home.string(), "~/"}) {
    EXPECT_EQ(save(path).error(), kOutsideHome) << path;
  }
  EXPECT_EQ(entries_under(home), 0u);
  EXPECT_EQ(entries_under(outside), 0u);

  testing::FakeEnvironment none;
  EXPECT_EQ(save_file(none, "~/a.jpg", "aGk=").error(), kHomeNotFound);
  testing::FakeEnvironment profile_only;
  profile_only.vars["USERPROFILE"] = home.string();
  EXPECT_TRUE(save_file(profile_only, "p.jpg", "aGk=").ok());
}

TEST_F(SaveFileTest, BadBase64WritesNothing) {
  for (const std::string b64 : {"aGk", "aG k=", "aGk=\n", "a===", "aGk*", "aGl=", "=aGk"}) {
    const auto r = save_file(env, "~/dir/bad.jpg", b64);
    ASSERT_FALSE(r.ok()) << b64;
    EXPECT_NE(r.error().find("base64"), std::string::npos) << r.error();
  }
  EXPECT_EQ(entries_under(home), 0u) << "not even the folder is created";
}

TEST_F(SaveFileTest, LinksCannotCarryTheWriteOutside) {
  fs::create_directory_symlink(outside, home / "escape");
  EXPECT_EQ(save("~/escape/x.jpg").error(), kOutsideHome);
  EXPECT_EQ(save("~/escape/deeper/x.jpg").error(), kOutsideHome);
  EXPECT_EQ(entries_under(outside), 0u);

  // An existing link at the final name is never written through: the next free name is used.
  fs::create_symlink(outside / "victim.txt", home / "shot.jpg");
  const auto r = save("~/shot.jpg", "data");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), (home / "shot (2).jpg").string());
  EXPECT_FALSE(fs::exists(outside / "victim.txt"));

  // A link that stays inside the home folder is fine.
  fs::create_directories(home / "real");
  fs::create_directory_symlink(home / "real", home / "alias");
  const auto inside = save("~/alias/y.jpg", "ok");
  ASSERT_TRUE(inside.ok()) << inside.error();
  EXPECT_EQ(read(home / "real/y.jpg"), "ok");
}

TEST_F(SaveFileTest, FolderInTheWayIsAnOsError) {
  std::ofstream(home / "file") << "x";
  const auto r = save("~/file/inner.jpg");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Not a directory");
}

}  // namespace
}  // namespace orvane::pc_capture
