#pragma once
// The self-updater behind the interface's update flow: check a manifest,
// download and verify a release, install it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/command.hpp"

namespace orvane::shell {

struct UpdateConfig {
  std::vector<std::string> endpoints;  // manifest addresses, placeholders allowed
  std::string pubkey;                  // minisign public key file, base64-encoded
  std::string windows_install_mode = "passive";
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
  // {"event":"Progress","data":{"chunkLength":n}}, {"event":"Finished"}.
  virtual void download(const AvailableUpdate& update, const std::function<void(const Json&)>& progress) = 0;
  // Blocking, on a worker: puts the downloaded, verified release in place.
  virtual void install() = 0;
};

std::unique_ptr<UpdateService> make_update_service(const UpdateConfig& config);

}  // namespace orvane::shell
