#pragma once
// The collect control of the third-person character package: what the player carries in the left
// and right hand, taking the nearest "Weapon" within reach, and letting go.
#include <string>
#include <string_view>

#include "host/component.hpp"
#include "host/field_rules.hpp"
#include "host/object.hpp"
#include "host/signal.hpp"
#include "host/type_registry.hpp"

namespace host {

class CollectControl : public Component {
public:
    /// The tag of what PickUp takes.
    static constexpr std::string_view pick_up_tag = "Weapon";

    Ref<Object> left_hand_item;
    Ref<Object> right_hand_item;
    /// Metres from the player's position to an object's position that PickUp still reaches.
    float reach = 1.5f;
    /// The hands the items are parented to; absent: the player's own object.
    Ref<Object> right_hand;
    Ref<Object> left_hand;
    /// Emitted after an item was taken into a hand.
    Signal<> ItemPickedUp;
    /// Emitted after an item was let go.
    Signal<> ItemRemoved;

    /// Takes the nearest free "Weapon" within reach into the hand its Collectable asks for (the
    /// right one without a Collectable), if that hand is empty; nearest first, then the lower
    /// handle slot. Fires the item's OnPickUp, then ItemPickedUp. Nothing in reach: nothing.
    void PickUp();
    /// Lets go of what the left hand holds: it falls free where it is, back under the parent it
    /// had before it was taken (the root when that is gone), so a chore's things stay in its
    /// level; its OnDrop fires, then ItemRemoved. Held or not, it ends with the runtime's
    /// CollectSignals::hand_emptied.
    void RemoveLeftWeapon() { release(left_hand_item, left_home_); }
    void RemoveRightWeapon() { release(right_hand_item, right_home_); }

    /// What PickUp would take now, or nullptr.
    [[nodiscard]] Object* nearest_free_item() const;
    /// Whether one of this control's hands holds the object.
    [[nodiscard]] bool holds(const Object& o) const {
        return left_hand_item.get() == &o || right_hand_item.get() == &o;
    }

    static void describe(TypeBuilder<CollectControl>& t) {
        t.field("left_hand_item", &CollectControl::left_hand_item);
        t.field("right_hand_item", &CollectControl::right_hand_item);
        t.field("reach", &CollectControl::reach, &negative_problem);
        t.field("right_hand", &CollectControl::right_hand);
        t.field("left_hand", &CollectControl::left_hand);
        t.op("PickUp", &CollectControl::PickUp);
        t.op("RemoveLeftWeapon", &CollectControl::RemoveLeftWeapon);
        t.op("RemoveRightWeapon", &CollectControl::RemoveRightWeapon);
        t.compares_tag(pick_up_tag);
    }

private:
    void release(Ref<Object>& item, Ref<Object>& home);

    // Where each hand's item lay in the tree before it was taken.
    Ref<Object> left_home_;
    Ref<Object> right_home_;
};

}  // namespace host
