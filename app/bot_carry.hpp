#pragma once
// How the bot lets go of what it carries at a destination (a volume that counts the things let go
// inside it): a thing is dropped once it is inside the volume, held out in the hand, which also
// covers a destination the player cannot stand over (the top of a bed); a bin is thrown into from
// a step or two away, facing it, since its walls keep the player out of it.
#include "host/runtime.hpp"

namespace host {
class CollectControl;
}

namespace app {

/// Metres from a bin's centre within which the bot throws: well inside the flight of a throw from
/// the hand, which falls to the floor some way further on.
inline constexpr double throw_within = 1.2;
/// Degrees the player's facing may be off the bin's direction for a throw to land in it.
inline constexpr double throw_aim = 8;

/// Whether o is a destination that takes what is thrown into it (a bin).
[[nodiscard]] bool is_bin(const host::Object& o);
/// Whether something held in the hands lies inside o's trigger volume now.
[[nodiscard]] bool holds_inside(const host::CollectControl& hands, const host::Object& o);

/// What to do with the thing in hand on the way to target.
enum class LetGo {
    not_yet,    // target is no destination, nothing is held, or it is still too far
    drop,       // the thing is inside the destination's volume: drop it
    aim,        // near enough to the bin: turn to face it
    throw_now,  // near enough and facing the bin: throw
};
[[nodiscard]] LetGo let_go_at(const host::Object& player, const host::CollectControl& hands,
                              const host::Object& target);

}  // namespace app
