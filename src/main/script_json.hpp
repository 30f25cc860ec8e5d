#pragma once
// JSON text as a page script writes it.
//
// A JavaScript string may hold a lone surrogate; JSON.stringify writes it as
// an escape ("\ud800") that strict JSON parsers refuse, which would lose the
// whole message. Here such a string is kept, with the three bytes of a
// surrogate in generalised UTF-8 where the lone escape was: not valid UTF-8,
// so the argument checks refuse the one argument that holds it.
#include <cstddef>
#include <optional>
#include <string_view>

#include "main/command.hpp"

namespace orvane {

// Deeper nesting is refused: the checks and writers that walk a value recurse.
inline constexpr std::size_t kMaxScriptJsonDepth = 64;

// Nothing when the text is not one JSON value or nests too deep.
std::optional<Json> parse_script_json(std::string_view text);

}  // namespace orvane
