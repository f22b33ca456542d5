#pragma once
// How the executable's messages show what the player or designer wrote (object paths, op names,
// keys, component names, file names): escaped so that one message stays one line, and cut short
// when very long.
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

/// How much of a text a message shows: its first this many bytes (never half a character).
inline constexpr std::size_t quote_max_bytes = 80;

/// The text in double quotes, escaped as in JSON: `"` and `\`, control characters (C0, DEL and
/// C1) as \n, \t, \u001b and so on; bytes that are not UTF-8 as \xff. Longer than
/// quote_max_bytes: its first bytes, then how long it is: "Canvas/Menu/..."... (4096 bytes).
[[nodiscard]] std::string quote(std::string_view text);

/// The name as it is when it is printable ASCII without quotes or backslashes and not too long,
/// else quote(name): keys in "steps[2].held", file names at the start of a message.
[[nodiscard]] std::string name_shown(std::string_view name);

}  // namespace app
