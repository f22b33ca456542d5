#include "app/game_runtime.hpp"

#include "core/game_types.hpp"
#include "host/store/sqlite_store.hpp"

namespace app {

std::unique_ptr<host::Runtime> make_game_runtime() {
    auto rt = std::make_unique<host::Runtime>();
    register_game_types(rt->types());
    // Pictures downloaded later are cached beside the player's progress.
    rt->set_persistent_data_path(host::default_store_path().parent_path().string());
    return rt;
}

}  // namespace app
