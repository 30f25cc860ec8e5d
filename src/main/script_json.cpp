#include "main/script_json.hpp"

#include <string>
#include <vector>

namespace orvane {
namespace {

std::optional<unsigned> hex4(std::string_view s, std::size_t at) {
  if (s.size() - at < 4) return std::nullopt;
  unsigned v = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    const char c = s[k];
    v <<= 4;
    if (c >= '0' && c <= '9') {
      v |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      v |= static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      v |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return v;
}

bool is_high(unsigned v) { return v >= 0xD800 && v <= 0xDBFF; }
bool is_low(unsigned v) { return v >= 0xDC00 && v <= 0xDFFF; }

struct Scan {
  bool too_deep = false;
  std::vector<std::size_t> lone_escapes;  // offsets of "\uXXXX" escapes without their pair
};

// One pass over the text: nesting depth outside strings, lone surrogate
// escapes inside them. Malformed text is left for the parser to refuse.
Scan scan(std::string_view s) {
  Scan out;
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (!in_string) {
      if (c == '"') {
        in_string = true;
      } else if (c == '[' || c == '{') {
        if (++depth > kMaxScriptJsonDepth) {
          out.too_deep = true;
          return out;
        }
      } else if ((c == ']' || c == '}') && depth > 0) {
        --depth;
      }
      ++i;
      continue;
    }
    if (c == '"') {
      in_string = false;
      ++i;
      continue;
    }
    if (c != '\\' || i + 1 >= s.size()) {
      ++i;
      continue;
    }
    if (s[i + 1] != 'u') {
      i += 2;
      continue;
    }
    const auto v = hex4(s, i + 2);
    if (!v) {
      i += 2;
      continue;
    }
    if (is_high(*v) && i + 12 <= s.size() && s[i + 6] == '\\' && s[i + 7] == 'u') {
      const auto next = hex4(s, i + 8);
      if (next && is_low(*next)) {
        i += 12;
        continue;
      }
    }
    if (is_high(*v) || is_low(*v)) out.lone_escapes.push_back(i);
    i += 6;
  }
  return out;
}

std::string with_escapes_replaced(std::string_view s, const std::vector<std::size_t>& at, std::string_view by) {
  std::string out(s);
  for (const std::size_t i : at) out.replace(i, 6, by);
  return out;
}

// The two parses differ only where a lone surrogate was: U+FFFD in one,
// U+FFFE in the other, both three bytes, so the bytes line up.
std::string merge_text(const std::string& a, const std::string& b) {
  std::string out = a;
  for (std::size_t i = 2; i < a.size(); ++i) {
    if (a[i] != b[i]) out.replace(i - 2, 3, "\xED\xA0\x80");
  }
  return out;
}

std::optional<Json> merge(const Json& a, const Json& b) {
  if (a.type() != b.type()) return std::nullopt;
  if (a.is_string()) return Json(merge_text(a.get_ref<const std::string&>(), b.get_ref<const std::string&>()));
  if (a.is_array()) {
    if (a.size() != b.size()) return std::nullopt;
    Json out = Json::array();
    for (std::size_t i = 0; i < a.size(); ++i) {
      auto item = merge(a[i], b[i]);
      if (!item) return std::nullopt;
      out.push_back(std::move(*item));
    }
    return out;
  }
  if (a.is_object()) {
    // Keys that became equal in one parse only would have merged there.
    if (a.size() != b.size()) return std::nullopt;
    Json out = Json::object();
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      auto value = merge(ia.value(), ib.value());
      if (!value) return std::nullopt;
      out[merge_text(ia.key(), ib.key())] = std::move(*value);
    }
    return out;
  }
  return a;
}

std::optional<Json> parse_strict(std::string_view text) {
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Json> parse_script_json(std::string_view text) {
  const Scan found = scan(text);
  if (found.too_deep) return std::nullopt;
  if (found.lone_escapes.empty()) return parse_strict(text);
  const auto a = parse_strict(with_escapes_replaced(text, found.lone_escapes, "\\ufffd"));
  const auto b = parse_strict(with_escapes_replaced(text, found.lone_escapes, "\\ufffe"));
  if (!a || !b) return std::nullopt;
  return merge(*a, *b);
}

}  // namespace orvane
