#pragma once
// A runtime with every component type of the game registered: what the executable, the checker
// and the tests start from.
#include <memory>

#include <ostream>
#include <string>

#include "host/level/build_list.hpp"
#include "host/runtime.hpp"

namespace app {

/// On this platform (every empty slot gets the runtime's own headless double).
[[nodiscard]] std::unique_ptr<host::Runtime> make_game_runtime(const host::Platform& platform = {});

/// Loads the build list into the runtime and opens its scene `scene`; false, with every problem
/// (or the runtime's error, after the build list's name) written to err, when either cannot be
/// done. The list must outlive the runtime.
bool open_scene(host::BuildList& list, host::Runtime& rt, const std::string& build_list, int scene,
                std::ostream& err);

}  // namespace app
