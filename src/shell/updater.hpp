#pragma once
// The self-updater behind the interface's update flow: check a manifest,
// download and verify a release, install it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/command.hpp"
#include "main/identity.hpp"
#include "shell/http_fetch.hpp"

namespace orvane::shell {

struct UpdateConfig {
  // Manifest addresses, tried in order; "{{current_version}}", "{{target}}",
  // "{{arch}}" and "{{bundle_type}}" are filled in before each check.
  std::vector<std::string> endpoints;
  std::string pubkey;  // minisign public key file, base64-encoded
  std::string windows_install_mode = "passive";
  std::string current_version = std::string(kVersion);
  std::filesystem::path install_target;  // empty: the running executable
  FetchLimits manifest_limits{.max_bytes = 1 << 20};
  FetchLimits release_limits{.max_bytes = std::uint64_t{512} << 20,
                             .total_timeout = std::chrono::minutes(30),
                             .low_speed_bytes = 512,
                             .low_speed_seconds = 60};
};

// The build's own configuration.
UpdateConfig update_config_from_build();

struct AvailableUpdate {
  std::string version;
  std::string current_version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
};

class UpdateService {
 public:
  virtual ~UpdateService() = default;
  // Blocking, on a worker. Nothing when there is no newer release; throws
  // std::runtime_error with a readable message on failure.
  virtual std::optional<AvailableUpdate> check() = 0;
  // Blocking, on a worker. Progress events are {"event":"Started","data":{"contentLength":n}},
  // {"event":"Progress","data":{"chunkLength":n}}, {"event":"Finished"}. The
  // release is verified against the public key before "Finished".
  virtual void download(const AvailableUpdate& update, const std::function<void(const Json&)>& progress) = 0;
  // Blocking, on a worker: puts the downloaded, verified release in place.
  virtual void install() = 0;
  // Any thread, when the app closes: running and later checks, downloads and
  // installs end at once with an UpdateError, leaving the installed app whole.
  // A service without transfers has nothing to end.
  virtual void shut_down() {}
};

std::unique_ptr<UpdateService> make_update_service(const UpdateConfig& config);

}  // namespace orvane::shell
