#include "app/game_runtime.hpp"

#include "core/game_types.hpp"

namespace app {

std::unique_ptr<host::Runtime> make_game_runtime() {
    auto rt = std::make_unique<host::Runtime>();
    register_game_types(rt->types());
    return rt;
}

}  // namespace app
