/*
 * Decides when the bot lets go of what it carries. let_go_at first rules out targets without a
 * DropZone and empty hands, then takes one of two ways: a bin is judged by distance and facing,
 * anything else by holds_inside.
 */
#include "app/bot_carry.hpp"

#include <cmath>

#include "app/bot_path_walk.hpp"
#include "chores/DropZone.hpp"
#include "chores/DustbinManager.hpp"
#include "host/components/collider.hpp"
#include "host/packages/collect_control.hpp"

namespace app {

bool is_bin(const host::Object& o) {
    return o.get_component<DustbinManager>() != nullptr;
}

bool holds_inside(const host::CollectControl& hands, const host::Object& o) {
    const auto* volume = o.get_component<host::Collider>();
    if (!volume || !volume->is_trigger) return false;
    // Either hand is enough. What counts is the item's own position, one point taken into the
    // volume's local space, so a destination that is turned or scaled needs no special case.
    for (const host::Object* item : {hands.right_hand_item.get(), hands.left_hand_item.get()}) {
        if (!item) continue;
        const host::Vec3 p =
            o.transform().inverse_transform_point(item->transform().position()) - volume->center;
        if (std::abs(p.x) <= volume->size.x / 2 && std::abs(p.y) <= volume->size.y / 2 &&
            std::abs(p.z) <= volume->size.z / 2)
            return true;
    }
    return false;
}

LetGo let_go_at(const host::Object& player, const host::CollectControl& hands,
                const host::Object& target) {
    if (!target.get_component<DropZone>() ||
        (!hands.right_hand_item.get() && !hands.left_hand_item.get()))
        return LetGo::not_yet;
    if (!is_bin(target)) return holds_inside(hands, target) ? LetGo::drop : LetGo::not_yet;
    // Height is left out: only x and z count. With throw_within at 1.2, a player 1.25 from the bin
    // passes, and being 10 degrees off then gives aim, 8 or less throw_now.
    const host::Vec3 p = player.transform().position();
    const host::Vec3 t = target.transform().position();
    // A little slack: the walk stops as soon as it is within reach.
    if (std::hypot(t.x - p.x, t.z - p.z) > throw_within + 0.1) return LetGo::not_yet;
    return facing_off(player, target) <= throw_aim ? LetGo::throw_now : LetGo::aim;
}

}  // namespace app
