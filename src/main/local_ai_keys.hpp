#pragma once
// AI provider keys set in the user's environment, and their display form.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/local_ai.hpp"
#include "platform/environment.hpp"

namespace orvane {

struct ProviderKeySource {
  std::string_view provider;
  std::vector<std::string_view> variables;  // tried in this order
};

// The providers in the order of the result.
const std::vector<ProviderKeySource>& provider_key_sources();

// The value without Unicode white space at either end; nothing when it is not
// valid UTF-8.
std::optional<std::string> trimmed_utf8(std::string_view raw);

// Counted in code points: more than 7 shows the first 3, "…" and the last 4;
// anything shorter is "••••". `key` must be valid UTF-8.
std::string mask_api_key(std::string_view key);

// Per provider, the first of its variables that is set, valid UTF-8 and not
// empty after trimming; later variables of that provider are not read.
std::vector<LocalApiKey> find_api_keys(const platform::Environment& env);

}  // namespace orvane
