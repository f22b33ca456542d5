#pragma once
// The on-screen joystick's ring: a thumb pressed inside the circle it frames walks the player, the
// knob following the thumb, held inside the ring. The window's input mapping does the walking
// (the move axes, as a stick sets them); the ring only says where it is and which knob it has, so
// a headless run, which has no thumbs, is unchanged by it.
#include "host/component.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

class OnScreenJoystick : public Component {
public:
    /// The widget drawn under the thumb (a child of the ring); none: only the ring is drawn.
    Ref<Object> Knob;

    static void describe(TypeBuilder<OnScreenJoystick>& t) {
        t.field("Knob", &OnScreenJoystick::Knob);
    }
};

}  // namespace host
