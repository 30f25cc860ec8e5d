/*
 * Exercises saving base64 text to a file below the user's home folder. The first tests call the
 * path helpers alone, with made-up folders and no file written. The fixture then runs save_file
 * against a real temporary tree with a home folder and a folder beside it, taking the home path
 * from a fake environment. Refusals are checked twice, by the error text and by counting what is
 * on disk afterwards. The last tests cover links, used-up names, a folder swapped during saves and
 * an error from the system.
 */
#include "pc_capture/save_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <variant>

#include "fakes.hpp"
#include "main/base64.hpp"
#include "pc_capture/save_path.hpp"

namespace orvane::pc_capture {
namespace {
namespace fs = std::filesystem;

// resolve_save_path returns a variant: a SavePath when the raw text is accepted, or the refusal as
// a string_view. The home folder here is only a name, so the expected results depend on the text
// alone.
TEST(SavePath, LexicalRules) {
  const fs::path home = "/home/u";
  struct Case {
    std::string raw;
    std::string path;               // the path written, or
    std::string_view refusal = {};  // the refusal
  };
  // The refused cases mark out the edges. "/home/user2/a.jpg" starts with the characters "/home/u"
  // but is another folder, so comparison has to go by whole path parts. "~/../u/a.jpg" would lead
  // back into the home folder and is refused all the same, because ".." is not accepted at all.
  // The explicit lengths 9 and 8 keep the NUL byte inside the string; without them it would end at
  // that byte.
  const std::vector<Case> cases = {
      {"~/Pictures/a.jpg", "/home/u/Pictures/a.jpg"},
      {"  ~/a.jpg \t", "/home/u/a.jpg"},
      {"\u3000~/a.jpg\u00A0\n", "/home/u/a.jpg"},  // white space from an input method
      {"\u2003\u205F", "", kOutsideHome},
      {"a.jpg", "/home/u/a.jpg"},
      {"shots/./a.jpg", "/home/u/shots/a.jpg"},
      {"/home/u/x/a.jpg", "/home/u/x/a.jpg"},
      {"/home/u//x/", "/home/u/x"},
      {"~/사진/스크린샷 1.jpg", "/home/u/사진/스크린샷 1.jpg"},
      {"~other/a.jpg", "/home/u/~other/a.jpg"},
      {"~", "", kOutsideHome},
      {"~/", "", kOutsideHome},
      {"", "", kOutsideHome},
      {"   ", "", kOutsideHome},
      {"/home/u", "", kOutsideHome},
      {"/home/user2/a.jpg", "", kOutsideHome},
      {"/home/uu/a.jpg", "", kOutsideHome},
      {"/etc/passwd", "", kOutsideHome},
      {"~/../u/a.jpg", "", kOutsideHome},
      {"~/a/../b.jpg", "", kOutsideHome},
      {"..", "", kOutsideHome},
      {"~\\a.jpg", "", kOutsideHome},  // "/home/u\a.jpg": a sibling of the home folder here
      {std::string("~/a\0b.txt", 9), "", kUnusableCharacter},
      {std::string("\0~/a.txt", 8), "", kUnusableCharacter},
      {"~/a\xFF.jpg", "", kUnusableCharacter},
      {"~/.config/autostart/x.desktop", "", kHiddenPart},
      {"~/.bashrc", "", kHiddenPart},
      {"~/shots/.git/x.jpg", "", kHiddenPart},
      {"~/shots/.x.jpg", "", kHiddenPart},
      {"~/.../x.jpg", "", kHiddenPart},
  };
  for (const auto& c : cases) {
    const auto got = resolve_save_path(home, c.raw);
    // An empty refusal marks a case that must succeed, so a new refused case has to fill in the
    // third field.
    if (c.refusal.empty()) {
      // The streamed text is evaluated only when the assertion fails. That is when the variant
      // holds the other alternative, so std::get does not throw in either branch.
      ASSERT_TRUE(std::holds_alternative<SavePath>(got)) << c.raw << " -> " << std::get<std::string_view>(got);
      EXPECT_EQ(std::get<SavePath>(got).full.string(), c.path) << c.raw;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string_view>(got))
          << c.raw << " -> " << std::get<SavePath>(got).full.string();
      EXPECT_EQ(std::get<std::string_view>(got), c.refusal) << c.raw;
    }
  }
  // Dots in the home folder's own path are the user's business.
  EXPECT_TRUE(std::holds_alternative<SavePath>(resolve_save_path("/srv/.homes/u", "~/a.jpg")));
}

// The second value counts only when the first is absent. A first value that is present but empty
// gives no home folder, even with "/p" on offer, and a relative path is not accepted.
TEST(SavePath, HomeFolderChoice) {
  EXPECT_EQ(home_folder("/h", "/p"), fs::path("/h"));
  EXPECT_EQ(home_folder(std::nullopt, "/p"), fs::path("/p"));
  EXPECT_EQ(home_folder(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(home_folder("", "/p"), std::nullopt);
  EXPECT_EQ(home_folder("relative", std::nullopt), std::nullopt);
}

// Number 1 is the plain name. Later numbers go before the last extension only, so "a.tar.gz"
// becomes "a.tar (3).gz", and a leading dot does not start an extension.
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
    // The process id and test name keep test processes that run side by side apart. A leftover
    // tree with the same name is removed before the new one is built.
    root = fs::temp_directory_path() / ("orvane-save-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    home = root / "home";
    outside = root / "outside";
    fs::create_directories(home);
    fs::create_directories(outside);
    // save_file finds the home folder through this variable, which keeps the saves of these tests
    // inside the temporary tree.
    env.vars["HOME"] = home.string();
  }
  void TearDown() override { fs::remove_all(root); }

  Outcome save(const std::string& path, const std::string& text = "hello") {
    return save_file(env, path, base64_encode(text));
  }
  // A file that cannot be opened reads as an empty string, so a comparison with non-empty text
  // also proves that the file exists.
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts files, folders and links at every depth. The iterator does not enter linked folders by
  // default, so a link counts as one entry and its target's content is left out.
  std::size_t entries_under(const fs::path& p) {
    return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(p), {}));
  }

  fs::path root, home, outside;
  testing::FakeEnvironment env;
};

// "~/Orvane/shot.jpg" and "Orvane/shot.jpg" name the same file, so the second save gets number 2.
// The test does not create the Orvane folder; the first save has to.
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

  // With no variables set there is no home folder to resolve against. USERPROFILE alone is enough,
  // as the fallback for HOME. "aGk=" is the base64 form of "hi".
  testing::FakeEnvironment none;
  EXPECT_EQ(save_file(none, "~/a.jpg", "aGk=").error(), kHomeNotFound);
  testing::FakeEnvironment profile_only;
  profile_only.vars["USERPROFILE"] = home.string();
  EXPECT_TRUE(save_file(profile_only, "p.jpg", "aGk=").ok());
}

TEST_F(SaveFileTest, BadBase64WritesNothing) {
  // "aGl=" has valid characters and length, but its last letter carries a bit that no output byte
  // uses: l is 37, binary 100101, and the low two bits must be zero. "aGk=" ends in k, 36, and
  // would pass.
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
  // victim.txt does not exist, so shot.jpg is a dangling link. fs::exists would report that name
  // as free, yet the save has to treat it as taken.
  const auto r = save("~/shot.jpg", "data");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), (home / "shot (2).jpg").string());
  EXPECT_FALSE(fs::exists(outside / "victim.txt"));

  // No link is followed below the home folder, even one that stays inside it:
  // what it points at may change between a check and the write.
  fs::create_directories(home / "real");
  fs::create_directory_symlink(home / "real", home / "alias");
  EXPECT_EQ(save("~/alias/y.jpg", "ok").error(), kOutsideHome);
  EXPECT_TRUE(fs::is_empty(home / "real"));

  // A home folder reached through a link is still the home folder.
  env.vars["HOME"] = (root / "home-link").string();
  fs::create_directory_symlink(home, root / "home-link");
  // The file is read back through the real folder, which shows that the link only served to reach
  // home.
  const auto via_link = save("~/z.jpg", "z");
  ASSERT_TRUE(via_link.ok()) << via_link.error();
  EXPECT_EQ(read(home / "z.jpg"), "z");
}

TEST_F(SaveFileTest, RefusedCharactersAndHiddenPartsCreateNothing) {
  EXPECT_EQ(save(std::string("~/a\0b.txt", 9)).error(), kUnusableCharacter);
  EXPECT_EQ(save("~/.config/autostart/x.desktop").error(), kHiddenPart);
  EXPECT_EQ(save("~/shots/.hidden.jpg").error(), kHiddenPart);
  EXPECT_EQ(entries_under(home), 0u);
  const auto spaced = save("\u3000~/shot.jpg\u3000");
  ASSERT_TRUE(spaced.ok()) << spaced.error();
  EXPECT_EQ(spaced.value(), (home / "shot.jpg").string());
}

TEST_F(SaveFileTest, AllNumberedNamesTakenIsAClearErrorAndOverwritesNothing) {
  std::ofstream(home / "a.jpg") << "old";
  // Each temporary stream closes at the end of its statement, so the loop does not pile up open
  // files. With a.jpg this makes 999 entries, numbers 1 to 999.
  for (int n = 2; n <= 999; ++n) std::ofstream(home / ("a (" + std::to_string(n) + ").jpg")) << "old";
  const auto r = save("~/a.jpg", "new");
  EXPECT_EQ(r.error(), "같은 이름의 파일이 너무 많아요. 다른 이름으로 저장해 주세요.");
  EXPECT_EQ(entries_under(home), 999u);
  for (const auto& entry : fs::directory_iterator(home)) EXPECT_EQ(read(entry.path()), "old") << entry.path();
}

// A folder of the path swapped for a link to an outside folder, over and over
// while files are saved: every write must land inside the home folder.
TEST_F(SaveFileTest, SwappingAFolderForALinkDuringSavesNeverWritesOutside) {
  fs::create_directories(home / "d");
  fs::create_directory_symlink(outside, home / "l");
  const std::string d = (home / "d").string();
  const std::string l = (home / "l").string();
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    while (!stop.load()) {
      // RENAME_EXCHANGE swaps the two names in one step, so "d" is at every moment either the real
      // folder or the link, and never missing.
      if (::renameat2(AT_FDCWD, d.c_str(), AT_FDCWD, l.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  int saved = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  // Runs for at least 300 ms and then on until one save has succeeded, so the final count is not a
  // comparison of zero with zero.
  for (int i = 0; std::chrono::steady_clock::now() < until || saved == 0; ++i) {
    // A new name for each round keeps numbering out of play. Saves may fail while "d" is the link,
    // so only successes are counted.
    if (save("~/d/x" + std::to_string(i) + ".jpg", "in").ok()) ++saved;
  }
  stop = true;
  // The thread must have ended before the folders are inspected, or the names could still change
  // between the checks.
  swapper.join();
  EXPECT_GT(swaps.load(), 0);
  EXPECT_EQ(entries_under(outside), 0u);
  // Wherever the real folder ended up, it holds every saved file.
  const fs::path real = fs::is_symlink(home / "d") ? home / "l" : home / "d";
  // Equality works both ways: a successful save left its file here, and a failed one left nothing
  // behind.
  EXPECT_EQ(static_cast<int>(std::distance(fs::directory_iterator(real), {})), saved);
}

TEST_F(SaveFileTest, FolderInTheWayIsAnOsError) {
  std::ofstream(home / "file") << "x";
  // A regular file stands where a folder is needed, so the system's own error text comes through
  // instead of one of the refusals.
  const auto r = save("~/file/inner.jpg");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Not a directory");
}

}  // namespace
}  // namespace orvane::pc_capture
