/*
 * Checks the updater's decisions that need no network or files: version order, address templates,
 * manifest reading and the signature field. Manifests are read in two steps: parse_manifest checks
 * the top-level fields, and release_for checks the entry of the one platform asked for. Failures
 * are expected as UpdateError with a text that names the faulty part, while a malformed version
 * gives an empty result instead.
 */
#include <gtest/gtest.h>

#include "main/base64.hpp"
#include "shell/update_manifest.hpp"
#include "shell/version.hpp"

namespace orvane::shell {
namespace {

// Pre-release parts are compared one by one: numbers by value, so beta.2 comes before beta.11, and
// a version with a pre-release comes before the same one without. A leading v makes no difference.
TEST(UpdateVersion, Order) {
  // Each row: a < b.
  const std::pair<const char*, const char*> ascending[] = {
      {"0.5.46", "0.5.47"},
      {"0.5.47", "0.6.0"},
      {"0.9.9", "1.0.0"},
      {"0.5.9", "0.5.10"},  // numeric, not text
      {"1.0.0-alpha", "1.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},  // numeric before alphanumeric
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"0.5.46", "v0.5.47"},
  };
  for (const auto& [a, b] : ascending) {
    const auto va = parse_version(a);
    const auto vb = parse_version(b);
    // Stops the test before the next lines dereference an empty result.
    ASSERT_TRUE(va && vb) << a << " " << b;
    EXPECT_LT(*va, *vb) << a << " < " << b;
    EXPECT_GT(*vb, *va) << b << " > " << a;
  }
  // Build metadata after the plus sign has no part in the comparison.
  EXPECT_EQ(*parse_version("1.2.3+build.5"), *parse_version("1.2.3"));
  EXPECT_EQ(*parse_version("v1.2.3"), *parse_version("1.2.3"));
}

TEST(UpdateVersion, RejectsMalformed) {
  // The rows cover too few or too many parts, leading zeros, empty pre-release or build parts,
  // surrounding spaces and characters outside the allowed set. The last one has 20 digits and does
  // not fit in 64 bits; it must be refused, not wrapped around.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01", "1.2.3-a..b", "1.2.3+",
                          "1.2.x", "a.b.c", " 1.2.3", "1.2.3 ", "1.2.3-a_b", "-1.2.3", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_version(bad)) << bad;
  }
}

TEST(UpdateAddress, FillsPlaceholders) {
  const UpdateTarget t{"0.5.46-rc.1", "linux", "x86_64", "bin"};
  EXPECT_EQ(fill_placeholders("https://u.example/{{target}}/{{arch}}/{{current_version}}?b={{bundle_type}}", t),
            "https://u.example/linux/x86_64/0.5.46-rc.1?b=bin");
  // A repeated placeholder is filled each time, while an unknown name or one without closing
  // braces stays in the address as written.
  EXPECT_EQ(fill_placeholders("https://u.example/{{target}}-{{target}}/{{unknown}}/{{arch", t),
            "https://u.example/linux-linux/{{unknown}}/{{arch");
  // Values are percent-encoded, so the slash in "1.0.0+a/b" becomes %2F and cannot add a path
  // segment. The dots and hyphen in the first case pass unchanged.
  EXPECT_EQ(fill_placeholders("https://u.example/{{current_version}}", {"1.0.0+a/b", "x", "y", "z"}),
            "https://u.example/1.0.0%2Ba%2Fb");
  // Holds only when the tests are built for Linux on x86_64.
  EXPECT_EQ(this_build_target("0.5.46").platform_key(), "linux-x86_64");
}

TEST(UpdateManifest, ReadsFieldsAndThisPlatform) {
  // The windows entry is a plain number, yet parsing succeeds: a bad entry for another platform
  // must not block the update for this one.
  const auto m = parse_manifest(R"({"version":"0.5.47","notes":"고친 것","pub_date":"2025-03-01T09:00:00Z",
    "platforms":{"linux-x86_64":{"url":"https://u.example/orvane","signature":"sig"},"windows-x86_64":7}})");
  EXPECT_EQ(m.version, "0.5.47");
  EXPECT_EQ(m.notes, "고친 것");
  EXPECT_EQ(m.pub_date, "2025-03-01T09:00:00Z");
  const auto r = release_for(m, "linux-x86_64");
  EXPECT_EQ(r.url, "https://u.example/orvane");
  EXPECT_EQ(r.signature, "sig");
  // Notes and date may be missing or null.
  const auto bare = parse_manifest(R"({"version":"1.0.0","notes":null,"platforms":{}})");
  EXPECT_EQ(bare.notes, "");
  EXPECT_EQ(bare.pub_date, "");
}

TEST(UpdateManifest, MissingAndWronglyTypedFields) {
  const std::pair<const char*, const char*> bad[] = {
      {"not json", "JSON"},
      {"[1,2]", "JSON"},
      {R"({"platforms":{}})", "version"},
      {R"({"version":547,"platforms":{}})", "version"},
      {R"({"version":"0.5.47","notes":["a"],"platforms":{}})", "notes"},
      {R"({"version":"0.5.47","pub_date":1,"platforms":{}})", "pub_date"},
      {R"({"version":"0.5.47"})", "platforms"},
      {R"({"version":"0.5.47","platforms":[]})", "platforms"},
  };
  for (const auto& [text, field] : bad) {
    try {
      parse_manifest(text);
      // Reached only when nothing was thrown, so a manifest that is wrongly accepted fails the
      // test.
      ADD_FAILURE() << text;
    } catch (const UpdateError& e) {
      EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << text << ": " << e.what();
    }
  }
  // A null entry is reported like a missing one, by platform key, and an empty signature like a
  // missing signature.
  const std::pair<const char*, const char*> bad_entries[] = {
      {R"({})", "linux-x86_64"},
      {R"({"linux-x86_64":null})", "linux-x86_64"},
      {R"({"linux-x86_64":"https://u.example"})", "객체"},
      {R"({"linux-x86_64":{"signature":"s"}})", "url"},
      {R"({"linux-x86_64":{"url":1,"signature":"s"}})", "url"},
      {R"({"linux-x86_64":{"url":"https://u.example"}})", "signature"},
      {R"({"linux-x86_64":{"url":"https://u.example","signature":""}})", "signature"},
  };
  for (const auto& [platforms, field] : bad_entries) {
    // Each fragment is set into an otherwise valid manifest, and this call stands outside the try
    // block, so the expected error can only come from release_for.
    const auto m = parse_manifest(std::string(R"({"version":"0.5.47","platforms":)") + platforms + "}");
    try {
      release_for(m, "linux-x86_64");
      ADD_FAILURE() << platforms;
    } catch (const UpdateError& e) {
      EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << platforms << ": " << e.what();
    }
  }
}

TEST(UpdateManifest, SignatureFieldPlainOrBase64) {
  const std::string minisig = "untrusted comment: x\nRUQ\ntrusted comment: y\nAAA\n";
  // The plain form comes back without its final newline, while the base64 form below comes back
  // byte for byte, newline included.
  EXPECT_EQ(decode_signature_field(minisig), "untrusted comment: x\nRUQ\ntrusted comment: y\nAAA");
  EXPECT_EQ(decode_signature_field(base64_encode(minisig)), minisig);
  EXPECT_THROW(decode_signature_field("bm90IGEgc2lnbmF0dXJl"), UpdateError);  // base64, but not a signature
  EXPECT_THROW(decode_signature_field("%%%"), UpdateError);
}

}  // namespace
}  // namespace orvane::shell
