#pragma once
// The operating system's store for secrets of the signed-in user (the Secret
// Service on Linux, the credential store on Windows). Entries are named by
// the user they belong to and a name of the interface's choosing.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::platform {

// The store did not answer in time (a prompt left open, a locked or missing service).
inline constexpr std::string_view kSecretStoreTimedOut =
    "키 보관함이 응답하지 않아요. 키 보관함의 잠금을 풀거나 열린 확인 창을 닫은 뒤 다시 시도해 주세요.";

// A failure of the store itself, carrying the system's own text.
class SecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Replaces any value kept under the same user and name.
  virtual void put(const std::string& user, const std::string& name, const std::string& value) = 0;
  virtual std::optional<std::string> get(const std::string& user, const std::string& name) = 0;
  // True when there was a value to remove.
  virtual bool remove(const std::string& user, const std::string& name) = 0;
  // Removes every value kept for the user, whatever its name; returns how many went.
  virtual std::size_t remove_all(const std::string& user) = 0;
};

// The store of this machine.
std::unique_ptr<SecretStore> make_system_secret_store();

}  // namespace orvane::platform
