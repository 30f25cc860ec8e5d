#pragma once
// The Secret Service store with a deadline of the caller's choosing (tests use a short one).
#include <chrono>
#include <memory>

#include "platform/secret_store.hpp"

namespace orvane::platform {

// Every call to the service is cancelled after the deadline and fails with kSecretStoreTimedOut.
std::unique_ptr<SecretStore> make_libsecret_store(std::chrono::milliseconds deadline);

}  // namespace orvane::platform
