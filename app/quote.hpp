#pragma once
// How the executable's messages show what the player or designer wrote (object paths, op names,
// keys, component names, file names): as host::quoted shows names in level-data problems, escaped
// so that one message stays one line, and cut short when very long.
#include <string>
#include <string_view>

namespace app {

/// The text in double quotes, escaped and shortened: host::quoted.
[[nodiscard]] std::string quote(std::string_view text);

/// The name as it is when it is printable ASCII without quotes or backslashes and short enough to
/// be shown whole, else quote(name): keys in "steps[2].held", file names at the start of a
/// message.
[[nodiscard]] std::string name_shown(std::string_view name);

}  // namespace app
