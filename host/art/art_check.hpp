#pragma once
// The level check's look at the art: every sprite of the build list needs a picture in the art
// list beside it (`art/art.json` next to build.json), of the build list's size. Without an art
// list there is nothing to hold the pictures against yet, and nothing is reported.
#include <string>
#include <vector>

#include "host/assets.hpp"
#include "host/level/level_defs.hpp"

namespace host::art {

/// Adds to problems: art.json's own faults, a build list sprite that no atlas holds, an SVG that
/// is missing or whose size is not its sprite's (a pressed or disabled look: not the sprite's
/// it belongs to).
void check_sprite_pictures(const std::string& build_list, const Assets& assets,
                           std::vector<Problem>& problems);

}  // namespace host::art
