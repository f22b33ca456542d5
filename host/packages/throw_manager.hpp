#pragma once
// The throw manager of the character package: holds the rigid body of what the player may throw
// (the held item registers itself when it is picked up and clears the slot when it is dropped)
// and throws it along the holder's facing: the forward (+Z) of the manager's own object, turned by
// its world rotation.
#include "host/component.hpp"
#include "host/components/rigid_body.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

class ThrowManager : public Component {
public:
    /// What is thrown next; absent when the player holds nothing throwable.
    Ref<RigidBody> object_to_throw;
    /// The impulse of a throw, in newton seconds (a 1 kg item leaves at this many m/s).
    float throw_strength = 5;

    /// The holder's facing in world axes.
    [[nodiscard]] Vec3 facing() const { return object().transform().rotation().rotate({0, 0, 1}); }

    /// Lets the object go: its constraints released and made dynamic first (a held item is frozen
    /// and kinematic, and would take no impulse), then pushed along the facing with
    /// throw_strength. The slot is empty afterwards. Nothing when it is empty or the body gone.
    void Throw() {
        RigidBody* body = object_to_throw.get();
        object_to_throw = nullptr;
        if (!body) return;
        body->unfreeze_all();
        body->is_kinematic = false;
        body->add_impulse(facing() * throw_strength);
    }

    static void describe(TypeBuilder<ThrowManager>& t) {
        t.field("object_to_throw", &ThrowManager::object_to_throw);
        t.field("throw_strength", &ThrowManager::throw_strength);
        t.op("Throw", &ThrowManager::Throw);
    }
};

}  // namespace host
