#include "main/local_ai_keys.hpp"

#include <cstddef>

#include "main/utf8.hpp"

namespace orvane {
namespace {

constexpr std::size_t kShownAtStart = 3;
constexpr std::size_t kShownAtEnd = 4;
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kHiddenKey = "\u2022\u2022\u2022\u2022";

}  // namespace

const std::vector<ProviderKeySource>& provider_key_sources() {
  static const std::vector<ProviderKeySource> sources = {
      {"anthropic", {"ANTHROPIC_API_KEY"}},
      {"openai", {"OPENAI_API_KEY"}},
      {"google", {"GOOGLE_API_KEY", "GEMINI_API_KEY"}},
  };
  return sources;
}

std::optional<std::string> trimmed_utf8(std::string_view raw) {
  const auto cps = decode_utf8(raw);
  if (!cps) return std::nullopt;
  std::u32string_view view(*cps);
  while (!view.empty() && is_unicode_white_space(view.front())) view.remove_prefix(1);
  while (!view.empty() && is_unicode_white_space(view.back())) view.remove_suffix(1);
  return encode_utf8(view);
}

std::string mask_api_key(std::string_view key) {
  const auto cps = decode_utf8(key);
  if (!cps || cps->size() <= kShownAtStart + kShownAtEnd) return std::string(kHiddenKey);
  const std::u32string_view view(*cps);
  return encode_utf8(view.substr(0, kShownAtStart)) + std::string(kEllipsis) +
         encode_utf8(view.substr(view.size() - kShownAtEnd));
}

std::vector<LocalApiKey> find_api_keys(const platform::Environment& env) {
  std::vector<LocalApiKey> keys;
  for (const auto& source : provider_key_sources()) {
    for (const auto variable : source.variables) {
      const auto raw = env.get(variable);
      if (!raw) continue;
      auto value = trimmed_utf8(*raw);
      if (!value || value->empty()) continue;
      auto masked = mask_api_key(*value);
      keys.push_back({std::string(source.provider), std::move(masked), std::move(*value)});
      break;
    }
  }
  return keys;
}

}  // namespace orvane
