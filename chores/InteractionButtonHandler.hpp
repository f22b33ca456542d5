#pragma once
// The action buttons of the gameplay screen (special action, action, throw, drop, jump) and the
// pointing hands that teach them. It shows and hides the buttons on request (the throw button,
// while shown, locks the drop button's press control); on the first day it points a hand at a
// button and makes the button pulse; and it runs the first-run hint chain: the objective's OK
// button, dragging the camera pad, moving the joystick, each step remembered in the settings store,
// and at its end the level's task objects lit by the game manager.
//
// Level data binds its operations to buttons and events by name. The character package calls it
// too, without knowing it: see the contract with the collect controls in on_create.
#include <string>

#include "host/host.hpp"
#include "host/signal.hpp"

namespace host {
class JoystickPress;
}

class InteractionButtonHandler : public host::Component {
public:
    /// The runtime's one live handler; absent once it is destroyed (the next one created takes its
    /// place).
    [[nodiscard]] static host::Ref<InteractionButtonHandler>& Instance(host::Runtime& rt) {
        return rt.slot<host::InstanceSlot<InteractionButtonHandler>>().instance;
    }

    host::Ref<host::Text> SpecialActionButton_Text;
    host::Ref<host::Object> Hand_Okay;
    host::Ref<host::Object> Hand_Jump;
    host::Ref<host::Object> Hand_Throw;
    host::Ref<host::Object> Hand_Drop;
    host::Ref<host::Object> Hand_Action;
    host::Ref<host::Object> Hand_DragCamera;
    host::Ref<host::Object> Hand_Joystick;
    host::Ref<host::Object> SpecialActionButton;
    host::Ref<host::Object> ActionButton;
    host::Ref<host::Object> ThrowButton;
    /// Its first child carries the joystick package's press control (a JoystickPress).
    host::Ref<host::Object> DropButton;
    host::Ref<host::Object> JumpButton;
    // The buttons' own animators, found on creation (not level data).
    host::Ref<host::Animator> Animator_SpecialActionButton;
    host::Ref<host::Animator> Animator_ActionButton;
    host::Ref<host::Animator> Animator_ThrowButton;
    host::Ref<host::Animator> Animator_DropButton;
    host::Ref<host::Animator> Animator_JumpButton;

    /// The local scale a button rests at once its first-day pulse stops.
    static constexpr float rest_scale = 1.25f;

    void on_create() override;
    void on_tick() override;
    void on_destroy() override;

    // ---- the buttons ----
    void EnableSpecialActionButton(const std::string& SpecialActionText);
    void DisableSpecialActionButton();
    /// Shows the throw button and locks the drop button's press control.
    void EnableThrowButton();
    /// Hides the throw button and unlocks the drop button's press control.
    void DisableThrowButton();
    // These four change nothing: the action and drop buttons stay as they are.
    void EnableActionButton() {}
    void DisableActionButton() {}
    void EnableDropButton() {}
    void DisableDropButton() {}

    // ---- first-day hints: a hand on the button and its pulse; nothing after day one ----
    void EnableActionButton_Tutorial();
    void DisableActionButton_Tutorial();
    void EnableThrowButton_Tutorial();
    void DisableThrowButton_Tutorial();
    void EnableDropButton_Tutorial();
    void DisableDropButton_Tutorial();
    void EnableJumpButton_Tutorial();
    void DisableJumpButton_Tutorial();

    // ---- the first-run hint chain ----
    /// The objective's OK button was pressed.
    void Once_OkayObjective();
    /// The camera pad was dragged (run one second later by the tick).
    void Once_Touchpad();
    /// The joystick was moved (run one second later by the tick).
    void Once_Joystick();

    static void describe(host::TypeBuilder<InteractionButtonHandler>& t);

private:
    /// The drop button's press control, when its first child has one.
    [[nodiscard]] host::JoystickPress* DropPress() const;
    /// A first-day hand and pulse: on, or off with the button back at its rest scale.
    void Tutorial(bool on, const host::Ref<host::Object>& hand,
                  const host::Ref<host::Animator>& animator, const host::Ref<host::Object>& button);
    [[nodiscard]] bool FirstDay() const;
    /// Switches an object through the game manager (nothing without one; an absent object is
    /// skipped).
    void Show(const host::Ref<host::Object>& obj, bool on) const;
    /// Shows the hand of a hint step while its store key reads 0 or less, hides it once done.
    void ShowUntilDone(const host::Ref<host::Object>& hand, std::string_view key) const;
    [[nodiscard]] int Stored(std::string_view key) const;

    host::Connection hand_emptied_;  // to the runtime's collect controls, while this is Instance
};
