/*
 * Provides a temporary folder that removes itself, whole-file reading and writing, and keys and
 * signatures made by running minisign as a child process. A test makes a ScratchDir, creates a
 * KeyPair in it and then signs files with that pair. The pair holds only paths, so the folder must
 * outlive its use. Tests that need the tool should first use the skip macro, because without
 * minisign the key and signing helpers throw.
 */
#pragma once
// Helpers for the updater tests: a scratch folder and key pairs made by the
// real minisign tool.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/base64.hpp"

namespace orvane::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-update-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string; the finished name
    // is then kept as the path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, possibly while the other owner still uses
  // it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty text.
inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Looks in the fixed folders first and then along PATH. An empty result means the tool was not
// found.
inline std::string minisign_path() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const auto p = std::filesystem::path(dir) / "minisign";
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  if (const char* path = std::getenv("PATH")) {
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
      const auto p = std::filesystem::path(dir) / "minisign";
      if (!dir.empty() && ::access(p.c_str(), X_OK) == 0) return p.string();
    }
  }
  return {};
}

// Runs minisign without a shell; true when it exits with status 0.
inline bool run_minisign(std::vector<std::string> args) {
  args.insert(args.begin(), minisign_path());
  const pid_t pid = ::fork();
  if (pid == 0) {
    // execv wants a null-terminated array of writable pointers. They point into the strings of
    // args, which therefore must stay unchanged until the call.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    // With no input to read, a prompt meets end of file instead of holding up the test run.
    std::freopen("/dev/null", "r", stdin);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal counts as failure, as does status 127, used when execv could not
  // start the tool.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct KeyPair {
  std::filesystem::path pub;
  std::filesystem::path sec;
  // The build setting form: the public key file, base64-encoded.
  std::string setting() const { return base64_encode(read_text(pub)); }
};

inline KeyPair make_key_pair(const ScratchDir& dir, const std::string& name) {
  KeyPair k{dir / (name + ".pub"), dir / (name + ".key")};
  // -W makes a key without a password, so later signing does not ask for one, and -f overwrites an
  // existing pair of the same name.
  if (!run_minisign({"-G", "-W", "-f", "-p", k.pub.string(), "-s", k.sec.string()})) {
    throw std::runtime_error("minisign -G failed");
  }
  return k;
}

// The trusted comment our releases carry: the tool's own fields and the version.
inline std::string release_comment(const std::string& version, const std::string& file = "orvane") {
  return "timestamp:1767225600\tfile:" + file + "\tversion:" + version;
}

// Signs `file` into file.minisig and returns the signature text.
inline std::string sign_file(const KeyPair& key, const std::filesystem::path& file, bool legacy = false,
                             const std::string& trusted_comment = "orvane test release") {
  std::vector<std::string> args = {"-S", "-s", key.sec.string(), "-t", trusted_comment, "-m", file.string()};
  // Goes right after -S, so that each option keeps its value directly behind it.
  if (legacy) args.insert(args.begin() + 1, "-l");
  if (!run_minisign(args)) throw std::runtime_error("minisign -S failed");
  return read_text(file.string() + ".minisig");
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in the test body,
// before any key is made.
#define ORVANE_REQUIRE_MINISIGN()                                                                          \
  do {                                                                                                     \
    if (::orvane::testing::minisign_path().empty()) GTEST_SKIP() << "minisign is not installed; skipping"; \
  } while (0)

}  // namespace orvane::testing
