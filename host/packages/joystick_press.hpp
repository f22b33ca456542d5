#pragma once
// The press control of the on-screen joystick: the part of a button (a drop button's first child)
// that knows whether the player's finger is on it.
#include "host/component.hpp"
#include "host/type_registry.hpp"

namespace host {

class JoystickPress : public Component {
public:
    bool pressed = false;

    void Press() { pressed = true; }
    void Release() { pressed = false; }

    static void describe(TypeBuilder<JoystickPress>& t) {
        t.field("pressed", &JoystickPress::pressed);
        t.op("Press", &JoystickPress::Press);
        t.op("Release", &JoystickPress::Release);
    }
};

}  // namespace host
