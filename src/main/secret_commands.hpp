#pragma once
// secret_put, secret_get, secret_delete and secret_clear_user: the interface's
// secrets (such as a room's AI key) kept in the operating system's store, per
// signed-in user.
#include "main/command.hpp"
#include "platform/secret_store.hpp"

namespace orvane {

void add_secret_commands(CommandTable& table, platform::SecretStore& store);

// Names and user ids the store accepts: 1–200 characters of letters, digits and "_-.:@%"
// (the interface percent-encodes anything else).
bool is_valid_secret_key(const std::string& text);

}  // namespace orvane
