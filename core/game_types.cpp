#include "core/game_types.hpp"

#include "host/type_registry.hpp"

void register_game_types(host::TypeRegistry& /*registry*/) {}
