#pragma once
// The press control of the on-screen joystick: the part of a button (a drop button's first child)
// that knows whether the player's finger is on it. Switched off (the component disabled, or its
// object inactive), it does not react: a press is ignored, and a finger that was on it counts as
// lifted, so it never stays pressed while nobody can lift it.
#include "host/component.hpp"
#include "host/event.hpp"
#include "host/type_registry.hpp"

namespace host {

class JoystickPress : public Component {
public:
    bool pressed = false;
    /// Fired each time a finger goes on it while it is switched on (a drop button's drop).
    Event on_press;

    /// Puts the finger on it and fires on_press; false, and nothing happens, when it is not
    /// active and enabled.
    bool press() {
        if (!is_active_and_enabled()) return false;
        pressed = true;
        on_press.fire();
        return true;
    }
    /// Lifts the finger (whether or not it is switched on).
    void release() { pressed = false; }

    void Press() { press(); }
    void Release() { release(); }

    void on_disable() override { pressed = false; }

    static void describe(TypeBuilder<JoystickPress>& t) {
        t.field("pressed", &JoystickPress::pressed);
        t.field("on_press", &JoystickPress::on_press);
        t.op("Press", &JoystickPress::Press);
        t.op("Release", &JoystickPress::Release);
    }
};

}  // namespace host
