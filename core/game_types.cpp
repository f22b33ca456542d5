#include "core/game_types.hpp"

#include "core/GameManager.hpp"
#include "core/StaticVariables.hpp"

void register_game_types(host::TypeRegistry& r) {
    r.add<GameManager>("GameManager");
    r.add<StaticVariables>("StaticVariables");
}
