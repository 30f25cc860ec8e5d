#include "shell/updater.hpp"

#include <stdexcept>

#include "main/identity.hpp"

namespace orvane::shell {
namespace {

// Until a release channel is configured there is never anything to install.
class NoUpdates final : public UpdateService {
 public:
  std::optional<AvailableUpdate> check() override { return std::nullopt; }
  void download(const AvailableUpdate&, const std::function<void(const Json&)>&) override {
    throw std::runtime_error("업데이트 주소가 설정되지 않았어요.");
  }
  void install() override { throw std::runtime_error("설치할 업데이트가 없어요."); }
};

}  // namespace

UpdateConfig update_config_from_build() {
  UpdateConfig config;
  if (std::string_view(ORVANE_UPDATE_ENDPOINT).size() > 0) config.endpoints.emplace_back(ORVANE_UPDATE_ENDPOINT);
  config.pubkey = ORVANE_UPDATE_PUBKEY;
  return config;
}

std::unique_ptr<UpdateService> make_update_service(const UpdateConfig& /*config*/) {
  return std::make_unique<NoUpdates>();
}

}  // namespace orvane::shell
