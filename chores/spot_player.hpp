#pragma once
// Who walks into a chore spot: the player's collider is tagged "Player" and sits on the object
// that carries the character package's melee manager, whose right-hand weapon is what the player
// holds; a held household object says what it is by its vWeaponConstrain's Name.
#include <string_view>

#include "host/host.hpp"

namespace spot_player {

/// The tag of the player's collider.
inline constexpr std::string_view player_tag = "Player";

/// True when the collider is the player's.
[[nodiscard]] bool is_player(const host::Collider& other);

/// True when the collider is the player's, its object has the melee manager and the right hand
/// holds nothing.
[[nodiscard]] bool empty_handed(const host::Collider& other);

/// True when the collider is the player's, its object has the melee manager, and the right hand
/// holds an object whose vWeaponConstrain is named exactly tool.
[[nodiscard]] bool holds(const host::Collider& other, std::string_view tool);

}  // namespace spot_player
