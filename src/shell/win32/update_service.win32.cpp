// The Windows build's update service until its HTTPS transfer exists: with an
// update address configured, a check fails with a clear message instead of
// claiming there is nothing new.
#include <stdexcept>
#include <string_view>

#include "shell/update_manifest.hpp"
#include "shell/updater.hpp"

namespace orvane::shell {
namespace {

class UnreachableUpdates final : public UpdateService {
 public:
  std::optional<AvailableUpdate> check() override { throw UpdateError(kMessage); }
  void download(const AvailableUpdate&, const std::function<void(const Json&)>&) override {
    throw UpdateError(kMessage);
  }
  void install() override { throw UpdateError(kMessage); }

 private:
  static constexpr const char* kMessage = "이 버전에서는 아직 업데이트를 확인할 수 없어요.";
};

// No address configured: nothing to check, as on every platform.
class NoUpdates final : public UpdateService {
 public:
  std::optional<AvailableUpdate> check() override { return std::nullopt; }
  void download(const AvailableUpdate&, const std::function<void(const Json&)>&) override {
    throw UpdateError("업데이트 주소가 설정되지 않았어요.");
  }
  void install() override { throw UpdateError("설치할 업데이트가 없어요."); }
};

}  // namespace

UpdateConfig update_config_from_build() {
  UpdateConfig config;
  if (std::string_view(ORVANE_UPDATE_ENDPOINT).size() > 0) config.endpoints.emplace_back(ORVANE_UPDATE_ENDPOINT);
  config.pubkey = ORVANE_UPDATE_PUBKEY;
  return config;
}

std::unique_ptr<UpdateService> make_update_service(const UpdateConfig& config) {
  if (config.endpoints.empty()) return std::make_unique<NoUpdates>();
  return std::make_unique<UnreachableUpdates>();
}

}  // namespace orvane::shell
