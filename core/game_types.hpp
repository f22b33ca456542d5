#pragma once
namespace host {
class TypeRegistry;
}
/// Registers every component type of the game with the runtime's registry.
void register_game_types(host::TypeRegistry& registry);
