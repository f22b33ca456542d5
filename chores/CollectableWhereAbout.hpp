#pragma once
// A place where holdable objects lie: an object that touches it is picked up with the animation
// named by `position` (the place takes that name too). Spoons keep their own animation.
#include <string>

#include "host/host.hpp"

class CollectableWhereAbout : public host::Component {
public:
    std::string position;  // the pick-up animation for objects lying here

    /// The place takes the name of its animation.
    void on_create() override;
    void on_trigger_enter(host::Collider& other) override;

    static void describe(host::TypeBuilder<CollectableWhereAbout>& t);
};
