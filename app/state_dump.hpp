#pragma once
// What a scenario shows of the game: a peek's line about one object, and the final-state dump.
// Both round numbers the same way, so neither depends on float noise.
#include <string>

#include <nlohmann/json.hpp>

#include "host/platform/headless_platform.hpp"
#include "host/runtime.hpp"

namespace app {

/// The number rounded to 4 decimals, as the dump and the peeks show it.
[[nodiscard]] nlohmann::json rounded(double v);

/// What a peek shows of the object at path: "Canvas/HUD/Time: active, text \"00:30\"", every
/// component in order (texts, pictures, fills, playing sounds, renderers' materials), then where a
/// body or the player is. With pose, every object's world position and local rotation (Euler
/// angles in degrees, as level data writes them) close the line: ", at (x, y, z), rotation (x, y,
/// z)".
[[nodiscard]] std::string peek_line(host::Runtime& rt, const std::string& path, bool pose = false);

/// The final-state dump: store, active objects, widget texts and fills, playing audio, and what
/// the platform was asked (addresses opened, vibrations, quit).
[[nodiscard]] nlohmann::ordered_json dump_state(host::Runtime& rt,
                                                const host::HeadlessPlatform& platform);

}  // namespace app
