#pragma once
// The melee manager of the character package, as far as the chores read it: the weapon in the
// player's right hand (the chores that fill a progress bar while the player works with it).
#include "host/component.hpp"
#include "host/object.hpp"
#include "host/packages/collect_control.hpp"
#include "host/type_registry.hpp"

namespace host {

class MeleeManager : public Component {
public:
    /// Whose hands it reads; absent: the collect control on its object or the nearest ancestor.
    Ref<CollectControl> collect_control;

    /// What the right hand holds now, or nullptr.
    [[nodiscard]] Object* right_hand_weapon() const {
        const CollectControl* c = collect_control.get();
        if (!c) c = object().get_component_in_parent<CollectControl>();
        return c ? c->right_hand_item.get() : nullptr;
    }

    static void describe(TypeBuilder<MeleeManager>& t) {
        t.field("collect_control", &MeleeManager::collect_control);
    }
};

}  // namespace host
