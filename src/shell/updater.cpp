/*
 * Runs the update flow behind UpdateService. With no endpoint configured a service that offers
 * nothing is used; otherwise ReleaseUpdater asks the endpoints for a newer release, downloads it
 * to a staged file, verifies it and installs it. The staged file passes from download to install
 * through ready_, guarded by mutex_, so a download must succeed before an install. One stop source
 * ends transfers and installs when the app closes.
 */
#include "shell/updater.hpp"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <stop_token>

#include "shell/minisign.hpp"
#include "shell/release_install.hpp"
#include "shell/update_manifest.hpp"
#include "shell/version.hpp"

namespace orvane::shell {
namespace {

// Without a configured address there is never anything to install.
class NoUpdates final : public UpdateService {
 public:
  std::optional<AvailableUpdate> check() override { return std::nullopt; }
  void download(const AvailableUpdate&, const std::function<void(const Json&)>&) override {
    throw UpdateError("업데이트 주소가 설정되지 않았어요.");
  }
  void install() override { throw UpdateError("설치할 업데이트가 없어요."); }
};

// Groups chunk notices so a large release does not flood the page.
class ProgressBatcher {
 public:
  // Only a reference is kept, so the function must outlive the batcher.
  explicit ProgressBatcher(const std::function<void(const Json&)>& emit) : emit_(emit) {}
  void add(std::uint64_t n) {
    pending_ += n;
    const auto now = std::chrono::steady_clock::now();
    // With quick 64 KiB chunks the fourth brings pending_ to 262144, and one event reports them
    // all. Slower chunks are reported once 100 ms have passed since the last event; the time is
    // only looked at when a chunk arrives.
    if (pending_ >= kBatchBytes || now - last_ >= kBatchTime) flush(now);
  }
  void flush(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) {
    // Makes the closing flush silent when the last chunk has already been reported.
    if (pending_ == 0) return;
    emit_(Json{{"event", "Progress"}, {"data", {{"chunkLength", pending_}}}});
    pending_ = 0;
    last_ = now;
  }

 private:
  static constexpr std::uint64_t kBatchBytes = 256 * 1024;
  static constexpr auto kBatchTime = std::chrono::milliseconds(100);
  const std::function<void(const Json&)>& emit_;
  std::uint64_t pending_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The manifest is not signed; the trusted comment is. A release counts as the
// version its signature names, so an old build cannot be offered as a new one.
void check_signed_version(const MinisignSignature& signature, const std::string& offered) {
  // The trusted comment means nothing until verify_trusted_comment has passed, so callers run that
  // first. The comparison is of text, so "v1.2.0" and "1.2.0" do not match even though
  // parse_version reads them as equal.
  const auto signed_version = trusted_comment_field(signature.trusted_comment, "version");
  if (!signed_version) throw UpdateError("업데이트 서명에 버전이 적혀 있지 않아 설치하지 않았어요.");
  if (*signed_version != offered) {
    throw UpdateError("업데이트 서명의 버전(" + *signed_version + ")이 안내된 버전(" + offered +
                      ")과 달라 설치하지 않았어요.");
  }
}

class ReleaseUpdater final : public UpdateService {
 public:
  explicit ReleaseUpdater(UpdateConfig config)
      : config_(std::move(config)),
        target_(this_build_target(config_.current_version)),
        installer_(make_release_installer(config_)) {}

  std::optional<AvailableUpdate> check() override {
    // A build without a usable key offers nothing, as it could verify nothing.
    parse_public_key_setting(config_.pubkey);
    // An unreadable current version fails before any endpoint is asked, since no offer could be
    // compared with it.
    const auto current = parse_version(config_.current_version);
    if (!current) throw UpdateError("현재 버전(" + config_.current_version + ")을 읽지 못했어요.");
    std::string last_error;
    for (const auto& endpoint : config_.endpoints) {
      try {
        // The first endpoint that answers decides, even when its answer is that there is no
        // update; only a failure moves on to the next one.
        return check_one(fill_placeholders(endpoint, target_), *current);
      } catch (const FetchStopped&) {
        // A stopped fetch ends the whole check instead of leading to a try at the next endpoint.
        throw;
      } catch (const std::exception& e) {
        last_error = e.what();
      }
    }
    // Reached when every endpoint has failed; only the last failure is reported.
    throw UpdateError(last_error);
  }

  void download(const AvailableUpdate& update, const std::function<void(const Json&)>& progress) override {
    // The release comes from the caller, so the signature and version checks made in check_one are
    // repeated here rather than assumed.
    const auto key = parse_public_key_setting(config_.pubkey);
    const auto signature = parse_signature(update.signature);
    // Before a byte is fetched: the signed version is the offered one, and newer than this build.
    verify_trusted_comment(key, signature);
    check_signed_version(signature, update.version);
    require_newer(update.version);
    auto staged = StagedFile::create();
    ProgressBatcher batch(progress);
    const FetchHandlers handlers{[&](std::optional<std::uint64_t> length) {
                                   Json data = Json::object();
                                   // When the length is not known, "Started" is still sent, with
                                   // an empty data object.
                                   if (length) data["contentLength"] = *length;
                                   progress(Json{{"event", "Started"}, {"data", data}});
                                 },
                                 [&](std::span<const std::uint8_t> chunk) {
                                   staged.append(chunk);
                                   batch.add(chunk.size());
                                 }};
    http_get(update.url, config_.release_limits, handlers, stop_.get_token());
    // Reports the bytes left below the batch limits, so the chunk lengths add up to the whole file
    // before "Finished".
    batch.flush();
    if (staged.size() == 0) throw UpdateError("내려받은 업데이트 파일이 비어 있어요.");
    // Nothing runs or replaces anything until this passes.
    verify_signature(key, signature, staged.reader());
    {
      std::lock_guard lock(mutex_);
      // Reached only after the signature has passed. A failed download leaves an earlier verified
      // file in ready_, and a successful one replaces it.
      ready_ = std::move(staged);
    }
    // Sent after the lock is released, so the callback does not run while mutex_ is held.
    progress(Json{{"event", "Finished"}});
  }

  void install() override {
    std::optional<StagedFile> release;
    {
      std::lock_guard lock(mutex_);
      // Taking the file out under the lock keeps two installs from using the same one. The
      // exchange is needed because moving from an optional leaves it engaged.
      release = std::exchange(ready_, std::nullopt);
    }
    if (!release) throw UpdateError("설치할 업데이트가 없어요. 먼저 내려받아 주세요.");
    try {
      installer_->install(*release, stop_.get_token());
    } catch (...) {
      // Kept for another try; the installed application is unchanged.
      std::lock_guard lock(mutex_);
      // A download may have finished while the lock was free; its newer file is kept and the
      // failed one is dropped.
      if (!ready_) ready_ = std::move(release);
      throw;
    }
  }

  void shut_down() override { stop_.request_stop(); }

 private:
  std::optional<AvailableUpdate> check_one(const std::string& address, const Version& current) const {
    const auto text = http_get_text(address, config_.manifest_limits, stop_.get_token());
    // No text counts as no update rather than as a failure, so no further endpoint is tried.
    if (!text) return std::nullopt;
    const auto manifest = parse_manifest(*text);
    const auto offered = parse_version(manifest.version);
    if (!offered) throw UpdateError("업데이트 정보의 버전(" + manifest.version + ")을 읽지 못했어요.");
    // Comes before the platform lookup, so a manifest without an entry for this device is an error
    // only when its version is newer.
    if (*offered <= current) return std::nullopt;
    const auto release = release_for(manifest, target_.platform_key());
    // Judged against the manifest's own address, so a manifest read over HTTPS cannot name a plain
    // HTTP file.
    if (!is_allowed_next_url(address, release.url, config_.release_limits.loopback_http)) {
      throw UpdateError("허용되지 않은 업데이트 파일 주소예요: " + release.url);
    }
    AvailableUpdate update{manifest.version, config_.current_version,
                           manifest.notes,   manifest.pub_date,
                           release.url,      decode_signature_field(release.signature)};
    // A release signed for another version is refused before anything is downloaded.
    const auto signature = parse_signature(update.signature);
    verify_trusted_comment(parse_public_key_setting(config_.pubkey), signature);
    check_signed_version(signature, update.version);
    return update;
  }

  void require_newer(const std::string& version) const {
    const auto offered = parse_version(version);
    const auto current = parse_version(config_.current_version);
    // A version that cannot be parsed counts as not newer. An equal version is refused too, so the
    // same build is not installed again.
    if (!offered || !current || *offered <= *current) {
      throw UpdateError("이 릴리스(" + version + ")는 지금 버전(" + config_.current_version +
                        ")보다 새롭지 않아 설치하지 않았어요.");
    }
  }

  // Keep config_ first: members are initialised in declaration order, and both target_ and
  // installer_ are built from it.
  const UpdateConfig config_;
  const UpdateTarget target_;
  const std::unique_ptr<ReleaseInstaller> installer_;
  std::stop_source stop_;
  std::mutex mutex_;
  std::optional<StagedFile> ready_;
};

}  // namespace

UpdateConfig update_config_from_build() {
  UpdateConfig config;
  // An empty setting adds no endpoint, which makes make_update_service choose NoUpdates.
  if (std::string_view(ORVANE_UPDATE_ENDPOINT).size() > 0) config.endpoints.emplace_back(ORVANE_UPDATE_ENDPOINT);
  config.pubkey = ORVANE_UPDATE_PUBKEY;
#if ORVANE_AUTOMATION
  // Development and test builds may fetch from a service on this machine; releases never.
  config.manifest_limits.loopback_http = true;
  config.release_limits.loopback_http = true;
#endif
  return config;
}

std::unique_ptr<UpdateService> make_update_service(const UpdateConfig& config) {
  if (config.endpoints.empty()) return std::make_unique<NoUpdates>();
  return std::make_unique<ReleaseUpdater>(config);
}

}  // namespace orvane::shell
