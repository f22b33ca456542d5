#pragma once
// A door of the character package: opening it swings its object about its own y axis by a
// designer angle, once, and fires OnOpen (the level binds what happens then, such as the door's
// glow going out).
#include "host/component.hpp"
#include "host/event.hpp"
#include "host/math.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

class PackageDoor : public Component {
public:
    float open_angle = 90;  // degrees about the door's y axis; negative swings the other way
    Event OnOpen;

    [[nodiscard]] bool is_open() const { return open_; }
    /// Swings the door open and fires OnOpen; an open door stays as it is.
    void Open() {
        if (open_) return;
        open_ = true;
        Transform& tf = object().transform();
        tf.set_local_rotation(tf.local_rotation() * Quat::euler(0, open_angle, 0));
        OnOpen.fire();
    }

    static void describe(TypeBuilder<PackageDoor>& t) {
        t.field("open_angle", &PackageDoor::open_angle);
        t.field("OnOpen", &PackageDoor::OnOpen);
        t.op("Open", &PackageDoor::Open);
    }

private:
    bool open_ = false;
};

}  // namespace host
