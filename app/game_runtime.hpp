#pragma once
// A runtime with every component type of the game registered: what the executable, the checker
// and the tests start from.
#include <memory>

#include "host/runtime.hpp"

namespace app {

[[nodiscard]] std::unique_ptr<host::Runtime> make_game_runtime();

}  // namespace app
