#pragma once
// The third-person character controller package, as far as the chores use it: the collect control
// holds what the player carries in the left and right hand, and can make the player let go.
#include "host/component.hpp"
#include "host/object.hpp"
#include "host/signal.hpp"
#include "host/type_registry.hpp"

namespace host {

class CollectControl : public Component {
public:
    Ref<Object> left_hand_item;
    Ref<Object> right_hand_item;
    /// Emitted after an item was let go (the game's action buttons listen here).
    Signal<> ItemRemoved;

    /// Lets go of what the left hand holds: it falls free where it is.
    void RemoveLeftWeapon() { release(left_hand_item); }
    void RemoveRightWeapon() { release(right_hand_item); }

    static void describe(TypeBuilder<CollectControl>& t) {
        t.field("left_hand_item", &CollectControl::left_hand_item);
        t.field("right_hand_item", &CollectControl::right_hand_item);
        t.op("RemoveLeftWeapon", &CollectControl::RemoveLeftWeapon);
        t.op("RemoveRightWeapon", &CollectControl::RemoveRightWeapon);
    }

private:
    void release(Ref<Object>& item) {
        Object* o = item.get();
        item = nullptr;
        if (!o) return;
        o->set_parent(nullptr, true);
        ItemRemoved.emit();
    }
};

}  // namespace host
