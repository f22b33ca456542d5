/*
 * Follows a chain from the collider's tag to the melee manager, the right-hand weapon and its
 * vWeaponConstrain; a missing link ends the search.
 */
#include "chores/spot_player.hpp"

#include "chores/vWeaponConstrain.hpp"
#include "host/packages/melee_manager.hpp"

namespace spot_player {

namespace {

/// The player's melee manager behind the collider, or null.
const host::MeleeManager* melee_of(const host::Collider& other) {
    if (!is_player(other)) return nullptr;
    return other.object().get_component<host::MeleeManager>();
}

}  // namespace

bool is_player(const host::Collider& other) {
    return other.object().compare_tag(player_tag);
}

bool empty_handed(const host::Collider& other) {
    const host::MeleeManager* melee = melee_of(other);
    // A player without a melee manager also gives false, so false does not prove that something is
    // held.
    return melee && !melee->right_hand_weapon();
}

bool holds(const host::Collider& other, std::string_view tool) {
    const host::MeleeManager* melee = melee_of(other);
    const host::Object* weapon = melee ? melee->right_hand_weapon() : nullptr;
    // A held object without a vWeaponConstrain matches no tool, not even an empty name.
    const auto* held = weapon ? weapon->get_component<vWeaponConstrain>() : nullptr;
    return held && held->Name == tool;
}

}  // namespace spot_player
