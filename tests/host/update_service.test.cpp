/*
 * Runs the update service against a loopback HTTP server and a scratch folder holding a small
 * script as the installed app. The fixture signs a release, serves it with a manifest, and gives
 * each test a config pointing at that server. Tests then go through check, download and install in
 * that order, since install works only on what a download has verified. Failure cases swap the
 * handler of one route or alter a signature, look for a piece of the error text, and end by
 * confirming that the installed script is unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <future>

#include "loopback_http.hpp"
#include "shell/updater.hpp"
#include "update_fixtures.hpp"

namespace orvane::shell {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttp;

// Gives the program's standard output, or an empty string if it could not be started, which then
// fails the caller's comparison.
std::string run_and_read(const std::filesystem::path& exe) {
  std::string out;
  if (FILE* p = ::popen(exe.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

// The placeholder for success contains none of the expected messages, so a call that wrongly
// succeeds fails the search and shows up readably in the output.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// A running 0.5.46 (a script standing in for the executable) and a signed 0.5.47 release.
class UpdateServiceTest : public ::testing::Test {
 protected:
  // The order matters: the folders must exist before keys and files go into them, the release file
  // must be written before it is signed, and the manifest needs the finished signature.
  void SetUp() override {
    ORVANE_REQUIRE_MINISIGN();
    std::filesystem::create_directory(scratch_ / "app");
    std::filesystem::create_directory(scratch_ / "keys");
    ours_ = testing::make_key_pair(scratch_, "keys/ours");
    theirs_ = testing::make_key_pair(scratch_, "keys/theirs");
    installed_ = scratch_ / "app" / "orvane";
    testing::write_text(installed_, "#!/bin/sh\necho 0.5.46\n");
    std::filesystem::permissions(installed_, std::filesystem::perms(0755));
    // Padded so the transfer spans several chunks.
    release_ = "#!/bin/sh\necho 0.5.47\nexit 0\n" + std::string(300000, '#') + "\n";
    // Kept out of the app folder, because expect_untouched counts the entries there.
    testing::write_text(scratch_ / "keys" / "release", release_);
    signature_ = sign_release(testing::release_comment("0.5.47"));
    serve_release("/release", release_);
    serve_manifest("0.5.47", server_.url("/release"), base64_encode(signature_));
  }

  // The signed bytes are the same release file every time; only the trusted comment differs. A
  // test can therefore claim any version with a signature that is valid in itself.
  std::string sign_release(const std::string& trusted_comment) {
    return testing::sign_file(ours_, scratch_ / "keys" / "release", false, trusted_comment);
  }

  std::string manifest(const std::string& version, const std::string& url, const std::string& signature,
                       const std::string& platform = "linux-x86_64") {
    return Json{{"version", version},
                {"notes", "새 기능"},
                {"pub_date", "2025-03-01T09:00:00Z"},
                {"platforms", {{platform, {{"url", url}, {"signature", signature}}}}}}
        .dump();
  }
  // Routing the same path again replaces the earlier answer, which the tests rely on when they
  // call this after SetUp. The handler owns a copy of the body, since the local is gone by the
  // time a request comes in.
  void serve_manifest(const std::string& version, const std::string& url, const std::string& signature,
                      const std::string& platform = "linux-x86_64") {
    const auto body = manifest(version, url, signature, platform);
    server_.route(kManifestPath, [body](LoopbackHttp::Connection& c) { c.respond(200, body); });
  }
  void serve_release(const std::string& path, const std::string& body) {
    server_.route(path, [body](LoopbackHttp::Connection& c) { c.respond(200, body); });
  }

  // The placeholders in the endpoint expand to kManifestPath, so current_version and that constant
  // have to change together. The size limit of 1 << 20 is 1048576 bytes: the release of 300030
  // bytes fits, while the 2 << 20 bodies of the failure tests do not. The low speed limit of one
  // second lets the stalled cases fail long before their 20 s stall ends.
  UpdateConfig config() const {
    UpdateConfig c;
    c.endpoints = {server_.url("/manifest/{{target}}/{{arch}}/{{current_version}}")};
    c.pubkey = ours_.setting();
    c.current_version = "0.5.46";
    c.install_target = installed_;
    c.manifest_limits = {.max_bytes = 1 << 20,
                         .max_redirects = 3,
                         .connect_timeout = 2s,
                         .total_timeout = 5s,
                         .low_speed_bytes = 1000,
                         .low_speed_seconds = 1,
                         .loopback_http = true};
    c.release_limits = {.max_bytes = 1 << 20,
                        .max_redirects = 3,
                        .connect_timeout = 2s,
                        .total_timeout = 10s,
                        .low_speed_bytes = 1000,
                        .low_speed_seconds = 1,
                        .loopback_http = true};
    return c;
  }

  // The installed app is exactly the 0.5.46 one and no temporary file is left next to it.
  void expect_untouched() {
    EXPECT_EQ(testing::read_text(installed_), "#!/bin/sh\necho 0.5.46\n");
    // Counts the entries of the app folder; one means the executable alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_ / "app"), {}), 1);
  }

  static constexpr const char* kManifestPath = "/manifest/linux/x86_64/0.5.46";
  testing::ScratchDir scratch_;
  // Members are destroyed in reverse order, so the server stops before the scratch folder is
  // removed but after the strings and keys declared below it are gone.
  LoopbackHttp server_;
  testing::KeyPair ours_, theirs_;
  std::filesystem::path installed_;
  std::string release_, signature_;
};

TEST_F(UpdateServiceTest, ChecksDownloadsVerifiesAndSwapsTheExecutable) {
  // Through a redirect, as a release host may answer.
  server_.route("/moved", [this](LoopbackHttp::Connection& c) {
    c.respond(302, "", "Location: " + server_.url(kManifestPath) + "\r\n");
  });
  auto c = config();
  // The second address is a fallback that must stay unused when the first one answers; the request
  // log is checked for that at the end.
  c.endpoints = {server_.url("/moved"), server_.url("/never-asked")};
  auto updater = make_update_service(c);

  const auto found = updater->check();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->version, "0.5.47");
  EXPECT_EQ(found->current_version, "0.5.46");
  EXPECT_EQ(found->notes, "새 기능");
  EXPECT_EQ(found->pub_date, "2025-03-01T09:00:00Z");
  // The manifest carried the signature base64-encoded, so check hands out the decoded text.
  EXPECT_EQ(found->signature, signature_);

  std::vector<Json> events;
  updater->download(*found, [&](const Json& e) { events.push_back(e); });
  // Started, at least one Progress and Finished; the loop below skips the first and last event and
  // needs this minimum to mean anything.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", release_.size()}}}}));
  EXPECT_EQ(events.back(), (Json{{"event", "Finished"}}));
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "Progress");
    received += events[i]["data"]["chunkLength"].get<std::uint64_t>();
  }
  // The chunk lengths are increments, not running totals, so they must add up to the announced
  // 300030 bytes.
  EXPECT_EQ(received, release_.size());
  expect_untouched();  // downloading alone changes nothing

  updater->install();
  EXPECT_EQ(testing::read_text(installed_), release_);
  // The release arrives as bare bytes over HTTP, so install has to give the new file its
  // executable mode.
  EXPECT_EQ(std::filesystem::status(installed_).permissions(), std::filesystem::perms(0755));
  EXPECT_EQ(run_and_read(installed_), "0.5.47\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_ / "app"), {}), 1);

  // A successful install uses up the download; a second one needs a new download first.
  EXPECT_NE(error_of([&] { updater->install(); }).find("먼저 내려받아"), std::string::npos);
  const auto asked = server_.requested();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/never-asked"), 0);
  // One request for the whole run: download works from the result of check and does not fetch the
  // manifest again.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), kManifestPath), 1);
}

TEST_F(UpdateServiceTest, OffersOnlyNewerReleases) {
  // Compared with the running 0.5.46. A pre-release ranks below its own release, so 0.5.47-rc.1 is
  // still newer while 0.5.46-rc.1 is older. A leading v does not make an equal version newer.
  const std::pair<const char*, bool> cases[] = {
      {"0.5.47", true},  {"0.5.47-rc.1", true},  {"1.0.0", true},    {"0.5.46", false},
      {"0.5.45", false}, {"0.5.46-rc.1", false}, {"v0.5.46", false},
  };
  for (const auto& [version, offered] : cases) {
    // Each version gets a signature that names it, as check refuses a newer release whose signed
    // version differs from the manifest's.
    serve_manifest(version, server_.url("/release"), sign_release(testing::release_comment(version)));
    EXPECT_EQ(make_update_service(config())->check().has_value(), offered) << version;
  }
  // Not newer, so a missing platform entry does not matter.
  serve_manifest("0.5.46", server_.url("/release"), signature_, "windows-x86_64");
  EXPECT_FALSE(make_update_service(config())->check());
  // A 204 answer has no manifest to read and means that there is no update, not an error.
  server_.route(kManifestPath, [](LoopbackHttp::Connection& c) { c.respond(204, ""); });
  EXPECT_FALSE(make_update_service(config())->check());
  // No address configured: never anything to install.
  EXPECT_FALSE(make_update_service(UpdateConfig{})->check());
}

TEST_F(UpdateServiceTest, CheckFailures) {
  // Spaces are valid JSON padding, so the first oversize body would parse as an empty object and
  // only its size can be the reason for the refusal. Without a length header the limit has to be
  // applied to the bytes as they arrive.
  const std::string big(2 << 20, ' ');
  struct Case {
    const char* name;
    LoopbackHttp::Handler handler;
    const char* message;
  };
  const Case cases[] = {
      {"redirect loop",
       [this](LoopbackHttp::Connection& c) { c.respond(302, "", "Location: " + server_.url(kManifestPath) + "\r\n"); },
       "리디렉션이 너무 많아"},
      {"oversize manifest", [&big](LoopbackHttp::Connection& c) { c.respond(200, "{" + big + "}"); }, "허용된 크기"},
      {"oversize manifest without a length",
       [&big](LoopbackHttp::Connection& c) { c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{" + big); },
       "허용된 크기"},
      {"stalled manifest",
       [](LoopbackHttp::Connection& c) {
         // Five of the 100 announced bytes, then silence with the connection still open.
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"ver");
         c.stall(20s);
       },
       "제때 응답하지"},
      {"server error", [](LoopbackHttp::Connection& c) { c.respond(500, "oops"); }, "HTTP 500"},
      {"no entry for this platform",
       [this](LoopbackHttp::Connection& c) {
         // The same missing entry is harmless when the offered version is not newer; here 0.5.47
         // is, so it must be reported by the platform's name.
         c.respond(200, manifest("0.5.47", server_.url("/release"), signature_, "windows-x86_64"));
       },
       "linux-x86_64"},
      {"release on plain http elsewhere",
       [this](LoopbackHttp::Connection& c) { c.respond(200, manifest("0.5.47", "http://example.com/r", signature_)); },
       "허용되지 않은"},
      {"malformed signature",
       [this](LoopbackHttp::Connection& c) { c.respond(200, manifest("0.5.47", server_.url("/release"), "abc")); },
       "서명 형식"},
      {"unreadable version",
       [this](LoopbackHttp::Connection& c) { c.respond(200, manifest("latest", server_.url("/release"), signature_)); },
       "latest"},
  };
  for (const auto& test : cases) {
    // The handler changes while the path stays, and each case builds a new service, so no state
    // carries over from the case before.
    server_.route(kManifestPath, test.handler);
    const auto message = error_of([&] { make_update_service(config())->check(); });
    EXPECT_NE(message.find(test.message), std::string::npos) << test.name << ": " << message;
  }
  auto keyless = config();
  keyless.pubkey.clear();
  EXPECT_NE(error_of([&] { make_update_service(keyless)->check(); }).find("공개 키"), std::string::npos);
  // loopback_http is still on in this config: it permits plain http to the loopback server only,
  // not to other hosts.
  auto remote_http = config();
  remote_http.endpoints = {"http://example.com/manifest.json"};
  EXPECT_NE(error_of([&] { make_update_service(remote_http)->check(); }).find("허용되지 않은"), std::string::npos);
  expect_untouched();
}

TEST_F(UpdateServiceTest, DownloadFailuresLeaveTheAppAlone) {
  std::string tampered = release_;
  // Index 20 is the 7 of 0.5.47, and flipping its lowest bit gives a 6. The result is still a
  // working script of the same length, so only the signature can tell it apart.
  tampered[20] ^= 1;
  // Same file and same version comment as the good signature, which leaves the key as the only
  // difference.
  const auto foreign =
      testing::sign_file(theirs_, scratch_ / "keys" / "release", false, testing::release_comment("0.5.47"));
  const std::string big(2 << 20, '#');
  const std::string& body = release_;
  struct Case {
    const char* name;
    LoopbackHttp::Handler handler;
    std::string signature;
    const char* message;
  };
  const Case cases[] = {
      {"one byte changed", [&](LoopbackHttp::Connection& c) { c.respond(200, tampered); }, signature_,
       "서명이 올바르지"},
      {"signed by another key", [&](LoopbackHttp::Connection& c) { c.respond(200, body); }, foreign, "알 수 없는 키"},
      {"announced length smaller than the body",
       [&](LoopbackHttp::Connection& c) {
         // The client stops after the announced 300020 bytes, so the transfer itself succeeds and
         // the missing last ten bytes are caught by the signature.
         c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size() - 10) + "\r\n\r\n" + body);
       },
       signature_, "서명이 올바르지"},
      {"cut short",
       [&](LoopbackHttp::Connection& c) {
         // Half the body is 150015 bytes. The transfer ends before the announced length, which is
         // reported as incomplete and not as a bad signature.
         c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                body.substr(0, body.size() / 2));
       },
       signature_, "끝까지"},
      {"stalled",
       [&](LoopbackHttp::Connection& c) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10));
         c.stall(20s);
       },
       signature_, "제때 응답하지"},
      {"announced larger than allowed", [&](LoopbackHttp::Connection& c) { c.respond(200, big); }, signature_,
       "허용된 크기"},
      {"larger than allowed without a length",
       [&](LoopbackHttp::Connection& c) { c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big); }, signature_,
       "허용된 크기"},
      {"missing", [](LoopbackHttp::Connection& c) { c.respond(404, "no"); }, signature_, "HTTP 404"},
      {"empty", [](LoopbackHttp::Connection& c) { c.respond(200, ""); }, signature_, "비어"},
  };
  for (const auto& test : cases) {
    server_.route("/bad", test.handler);
    auto updater = make_update_service(config());
    // Built by hand to skip check, so download has to do its own verification. The two empty
    // strings are fields the download does not need.
    AvailableUpdate update{"0.5.47", "0.5.46", "", "", server_.url("/bad"), test.signature};
    std::vector<Json> events;
    const auto message = error_of([&] { updater->download(update, [&](const Json& e) { events.push_back(e); }); });
    EXPECT_NE(message.find(test.message), std::string::npos) << test.name << ": " << message;
    // Some cases fail before the first event, so the list may be empty; the order of the two
    // conditions keeps back() from being called on an empty vector.
    EXPECT_TRUE(events.empty() || events.back()["event"] != "Finished") << test.name;
    // A failed download must leave nothing behind that install would accept.
    EXPECT_NE(error_of([&] { updater->install(); }).find("먼저 내려받아"), std::string::npos) << test.name;
    expect_untouched();
  }
}

// A build signed with our key is the version its signature names, whatever the
// manifest says: an old release offered as a new one is never fetched or installed.
TEST_F(UpdateServiceTest, SignedVersionMustBeTheOfferedOne) {
  // The version has to be a tab-separated field of its own that starts with version:, so
  // file:version:0.5.47 does not count. It is compared as a whole and as exact text: neither
  // 0.5.470 nor v0.5.47 matches 0.5.47. Two version fields are refused even when one of them is
  // the offered version.
  const struct {
    std::string comment;
    const char* offered;
    const char* message;
  } cases[] = {
      {testing::release_comment("0.5.40"), "0.5.99", "서명의 버전(0.5.40)"},
      {"timestamp:1767225600\tfile:orvane", "0.5.47", "버전이 적혀 있지 않아"},
      {"timestamp:1767225600\tfile:orvane\thashed", "0.5.47", "버전이 적혀 있지 않아"},  // the tool's default
      {"orvane 0.5.47", "0.5.47", "버전이 적혀 있지 않아"},
      {"timestamp:1767225600\tfile:version:0.5.47", "0.5.47", "버전이 적혀 있지 않아"},
      {"timestamp:1767225600\tversion:0.5.470", "0.5.47", "서명의 버전(0.5.470)"},
      {"timestamp:1767225600\tversion:v0.5.47", "0.5.47", "서명의 버전(v0.5.47)"},
      {"version:0.5.40\tversion:0.5.99", "0.5.99", "두 번"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.comment);
    // The signature is valid for every comment in the table, so each refusal rests on what the
    // comment says.
    const auto signature = sign_release(test.comment);
    serve_manifest(test.offered, server_.url("/release"), signature);
    EXPECT_NE(error_of([&] { make_update_service(config())->check(); }).find(test.message), std::string::npos);
    // Handed straight to the download, it is refused before anything is fetched.
    auto updater = make_update_service(config());
    AvailableUpdate update{test.offered, "0.5.46", "", "", server_.url("/release"), signature};
    EXPECT_NE(error_of([&] { updater->download(update, [](const Json&) {}); }).find(test.message), std::string::npos);
    EXPECT_NE(error_of([&] { updater->install(); }).find("먼저 내려받아"), std::string::npos);
  }

  // The signed comment rewritten to name the offered version breaks the signature.
  auto forged = sign_release(testing::release_comment("0.5.40"));
  // Both texts are 14 characters long, so only the version changes. A minisign signature also
  // signs its trusted comment, which lets check detect the edit without having the release file.
  forged.replace(forged.find("version:0.5.40"), 14, "version:0.5.99");
  serve_manifest("0.5.99", server_.url("/release"), forged);
  EXPECT_NE(error_of([&] { make_update_service(config())->check(); }).find("신뢰 주석"), std::string::npos);

  // Signed as what it is, but not newer than the running build.
  for (const char* version : {"0.5.46", "0.5.40"}) {
    auto updater = make_update_service(config());
    // check would return no update for these versions, so they are handed to download directly to
    // show that it compares versions too.
    AvailableUpdate update{
        version, "0.5.46", "", "", server_.url("/release"), sign_release(testing::release_comment(version))};
    EXPECT_NE(error_of([&] { updater->download(update, [](const Json&) {}); }).find("새롭지 않아"), std::string::npos)
        << version;
  }
  const auto asked = server_.requested();
  // Covers every case above: all of them were refused before a request for the release went out.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/release"), 0);
  expect_untouched();
}

// Closing the app: a slow download ends at once, and nothing is installed or left behind.
TEST_F(UpdateServiceTest, ShutDownEndsTransfersAndInstalls) {
  // A copy: the handler may outlive the fixture's members until the server stops.
  server_.route("/slow", [body = release_](LoopbackHttp::Connection& c) {
    // A failed send means the client has gone, so the handler ends here instead of stalling
    // through the whole body.
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n")) return;
    // 100 bytes every 100 ms would take about 300 s for the 300030 bytes, so the download cannot
    // finish by itself during the test.
    for (std::size_t at = 0; at < body.size() && c.send(body.substr(at, 100)); at += 100) c.stall(100ms);
  });
  auto c = config();
  // The normal limit of 1000 bytes per second is about the speed of this handler. It is relaxed so
  // that the low speed check does not end the transfer before shut_down does.
  c.release_limits.low_speed_bytes = 1;
  c.release_limits.low_speed_seconds = 60;
  auto updater = make_update_service(c);
  std::promise<void> started;
  // Declared after the updater and therefore destroyed before it: if an assertion leaves the test
  // early, the future's destructor waits for the thread while the updater still exists.
  auto download = std::async(std::launch::async, [&] {
    AvailableUpdate update{"0.5.47", "0.5.46", "", "", server_.url("/slow"), signature_};
    return error_of([&] {
      updater->download(update, [&](const Json& e) {
        if (e["event"] == "Started") started.set_value();
      });
    });
  });
  // Closing only after Started makes sure that a transfer is really under way when shut_down is
  // called.
  ASSERT_EQ(started.get_future().wait_for(10s), std::future_status::ready);
  updater->shut_down();
  ASSERT_EQ(download.wait_for(10s), std::future_status::ready) << "the download did not stop";
  EXPECT_NE(download.get().find("닫는 중"), std::string::npos);
  // With nothing downloaded, install reports that even after the close; the closing message
  // appears below, where a verified download exists.
  EXPECT_NE(error_of([&] { updater->install(); }).find("먼저 내려받아"), std::string::npos);
  EXPECT_NE(error_of([&] { updater->check(); }).find("닫는 중"), std::string::npos);
  expect_untouched();

  // Downloaded whole before the close: still not installed once the app is closing.
  auto downloaded = make_update_service(config());
  const auto found = downloaded->check();
  ASSERT_TRUE(found);
  downloaded->download(*found, [](const Json&) {});
  downloaded->shut_down();
  EXPECT_NE(error_of([&] { downloaded->install(); }).find("닫는 중"), std::string::npos);
  expect_untouched();
}

TEST_F(UpdateServiceTest, FailedInstallKeepsTheOldExecutableAndCanRetry) {
  auto c = config();
  // check and download must still succeed with this target, which shows that they do not need the
  // folder; only install does.
  c.install_target = scratch_ / "gone" / "orvane";  // its folder does not exist
  auto updater = make_update_service(c);
  const auto found = updater->check();
  ASSERT_TRUE(found);
  updater->download(*found, [](const Json&) {});
  const auto first = error_of([&] { updater->install(); });
  EXPECT_NE(first.find("설치하지 못했어요"), std::string::npos) << first;
  EXPECT_NE(first.find("No such file"), std::string::npos) << first;  // the system's own text
  // Unlike a successful install, a failed one keeps the download. The same system error the second
  // time proves that the install was tried again and not refused for want of a download.
  EXPECT_EQ(error_of([&] { updater->install(); }), first);            // still downloaded, not lost
  expect_untouched();
}

}  // namespace
}  // namespace orvane::shell
