// The Windows half of the updater: where a downloaded release waits before
// the system installer runs it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>

#include "shell/release_install.hpp"
#include "shell/update_manifest.hpp"

namespace orvane::shell {
namespace {

namespace fs = std::filesystem;

std::set<fs::path> staged_files() {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  std::set<fs::path> out;
  for (const auto& entry : fs::directory_iterator(temp)) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.starts_with(L"orvane-update-") && name.ends_with(L".msi")) out.insert(entry.path());
  }
  return out;
}

TEST(WindowsReleaseStaging, PrivateFileReadBackAndGoneAfterwards) {
  const auto before = staged_files();
  std::set<fs::path> created;
  {
    StagedFile staged = StagedFile::create();
    const std::vector<std::uint8_t> part1 = {'M', 'S', 'I'};
    const std::vector<std::uint8_t> part2(3 << 20, 0x5a);  // more than one write chunk
    staged.append(part1);
    staged.append(part2);
    EXPECT_EQ(staged.size(), part1.size() + part2.size());
    for (const auto& p : staged_files()) {
      if (!before.contains(p)) created.insert(p);
    }
    ASSERT_EQ(created.size(), 1u);
    const fs::path path = *created.begin();
    // Nobody else may open it for writing while we hold it.
    HANDLE other = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);

    ContentReader read = staged.reader();
    std::vector<std::uint8_t> back;
    std::vector<std::uint8_t> buffer(1 << 16);
    while (const std::size_t n = read(buffer)) back.insert(back.end(), buffer.begin(), buffer.begin() + n);
    ASSERT_EQ(back.size(), part1.size() + part2.size());
    EXPECT_TRUE(std::equal(part1.begin(), part1.end(), back.begin()));
    EXPECT_EQ(back.back(), 0x5a);
    // Sealed once read: appending again is refused by the system.
    EXPECT_THROW(staged.append(part1), UpdateError);
  }
  for (const auto& p : created) EXPECT_FALSE(fs::exists(p)) << p;
}

}  // namespace
}  // namespace orvane::shell
