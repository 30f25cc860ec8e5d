/*
 * Signs files with the minisign tool and checks that the signature code accepts them, then alters
 * the content, the trusted comment, the key or the key id and expects a refusal. verify_error runs
 * parsing and verification as one step and turns the outcome into text, so a test can look for the
 * reason. The malformed inputs at the end are fixed strings and need no signing.
 */
#include <gtest/gtest.h>

#include "shell/minisign.hpp"
#include "shell/update_manifest.hpp"
#include "update_fixtures.hpp"

namespace orvane::shell {
namespace {

using testing::ScratchDir;

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// An empty result means that both parsing steps and the verification passed. An exception of
// another type is not caught here and fails the test.
std::string verify_error(const std::string& key_setting, const std::string& sig_text, const std::string& content) {
  try {
    verify_signature(parse_public_key_setting(key_setting), parse_signature(sig_text), bytes_of(content));
  } catch (const UpdateError& e) {
    return e.what();
  }
  return {};
}

class UpdateMinisign : public ::testing::Test {
 protected:
  void SetUp() override { ORVANE_REQUIRE_MINISIGN(); }
};

TEST_F(UpdateMinisign, AcceptsFilesSignedByTheTool) {
  ScratchDir dir;
  const auto ours = testing::make_key_pair(dir, "ours");
  const std::string content(200000, 'x');
  testing::write_text(dir / "release", content);
  for (const bool legacy : {false, true}) {
    const auto sig = testing::sign_file(ours, dir / "release", legacy);
    EXPECT_EQ(parse_signature(sig).prehashed, !legacy);
    EXPECT_EQ(verify_error(ours.setting(), sig, content), "") << (legacy ? "legacy" : "prehashed");
    // The manifest may carry the signature file base64-encoded as a whole.
    EXPECT_EQ(verify_error(ours.setting(), decode_signature_field(base64_encode(sig)), content), "");
  }
  // The setting is 152 characters, as a key file of the tool encodes to.
  EXPECT_EQ(ours.setting().size(), 152u);
  EXPECT_EQ(parse_public_key_setting(ours.setting()).key_id,
            parse_public_key_file(testing::read_text(ours.pub)).key_id);
}

TEST_F(UpdateMinisign, RefusesTamperingAndOtherKeys) {
  ScratchDir dir;
  const auto ours = testing::make_key_pair(dir, "ours");
  const auto theirs = testing::make_key_pair(dir, "theirs");
  const std::string content = "#!/bin/sh\necho 0.5.47\n";
  testing::write_text(dir / "release", content);
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "prehashed");
    const auto sig = testing::sign_file(ours, dir / "release", legacy);
    std::string tampered = content;
    // Turns the h of echo (0x68) into an i (0x69) and keeps the length; the shortened content
    // below covers a changed length.
    tampered[12] ^= 1;
    EXPECT_NE(verify_error(ours.setting(), sig, tampered).find("서명이 올바르지 않아요"), std::string::npos);
    EXPECT_NE(verify_error(ours.setting(), sig, content.substr(0, content.size() - 1)).find("서명이 올바르지"),
              std::string::npos);

    const auto foreign = testing::sign_file(theirs, dir / "release", legacy);
    EXPECT_NE(verify_error(ours.setting(), foreign, content).find("알 수 없는 키"), std::string::npos);

    // Same key id, same file signature, but a rewritten trusted comment.
    auto forged = sig;
    // The first line's "untrusted comment: " also contains this text, so the search starts at the
    // first line break. The text is 17 characters long, which puts the insertion at the very start
    // of the comment's value.
    const auto at = forged.find("trusted comment: ", forged.find('\n'));
    forged.insert(at + 17, "v9.9.9 ");
    EXPECT_NE(verify_error(ours.setting(), forged, content).find("신뢰 주석"), std::string::npos);

    // A signature by another key relabelled with our key id is still refused.
    const auto lines_at = foreign.find('\n') + 1;
    const auto line_end = foreign.find('\n', lines_at);
    auto raw = base64_decode(foreign.substr(lines_at, line_end - lines_at));
    const auto our_id = parse_public_key_setting(ours.setting()).key_id;
    // Bytes 0 and 1 name the signature algorithm and the key id follows them. With our id in place
    // the key matches, so the refusal has to come from the signature check.
    std::copy(our_id.begin(), our_id.end(), raw.begin() + 2);
    const auto relabelled = foreign.substr(0, lines_at) + base64_encode(raw) + foreign.substr(line_end);
    EXPECT_NE(verify_error(ours.setting(), relabelled, content), "");
  }
}

TEST(UpdateMinisignForm, RejectsMalformedKeysAndSignatures) {
  for (const char* key : {"", "not base64!", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKUldR", "QUJD"}) {
    EXPECT_THROW(parse_public_key_setting(key), UpdateError) << key;
  }
  // In order: nothing at all, a lone comment line, payloads of at most three bytes each, and the
  // two comment lines swapped.
  const char* sigs[] = {
      "",
      "untrusted comment: x\n",
      "untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n",
      "trusted comment: x\nAAAA\nuntrusted comment: y\nAAAA\n",
  };
  for (const char* sig : sigs) EXPECT_THROW(parse_signature(sig), UpdateError) << sig;
}

}  // namespace
}  // namespace orvane::shell
