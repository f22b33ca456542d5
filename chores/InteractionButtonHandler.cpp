#include "chores/InteractionButtonHandler.hpp"
#include "host/input_names.hpp"

#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"
#include "host/packages/collect_signals.hpp"
#include "host/packages/joystick_press.hpp"

namespace {
/// The button's own animator, or the field as it was when the button has none.
void CacheAnimator(const host::Ref<host::Object>& button, host::Ref<host::Animator>& field) {
    if (host::Object* b = button.get())
        if (host::Animator* a = b->get_component<host::Animator>()) field = a;
}

bool Moved(const host::Input& in, std::string_view x, std::string_view y) {
    return in.axis(x) != 0 || in.axis(y) != 0;
}

bool Shown(const host::Ref<host::Object>& o) {
    const host::Object* p = o.get();
    return p && p->active_in_world();
}
}  // namespace

void InteractionButtonHandler::on_create() {
    host::Runtime& rt = runtime();
    if (host::Ref<InteractionButtonHandler>& live = Instance(rt); !live) {
        live = host::Ref<InteractionButtonHandler>(this);
        // The contract with the character package: each of its remove operations, on any collect
        // control of this runtime (a player made after this handler included), ends with
        // DisableDropButton, then DisableThrowButton, on the live handler. The package only emits
        // the runtime's hand_emptied; the live handler listens while it is Instance, and the
        // Connection goes with it. So emptying a hand always hides the throw button and unlocks
        // the drop button, and every level starts so (the game manager empties both hands).
        hand_emptied_ = host::CollectSignals::of(rt).hand_emptied.connect([this] {
            DisableDropButton();
            DisableThrowButton();
        });
    } else {
        // A second handler: its object goes at the end of the frame; the rest still runs on it.
        rt.destroy(object());
    }
    CacheAnimator(SpecialActionButton, Animator_SpecialActionButton);
    CacheAnimator(ActionButton, Animator_ActionButton);
    CacheAnimator(ThrowButton, Animator_ThrowButton);
    CacheAnimator(DropButton, Animator_DropButton);
    CacheAnimator(JumpButton, Animator_JumpButton);
    ShowUntilDone(Hand_Okay, Keys::Once_Hand_Okay);
}

void InteractionButtonHandler::on_tick() {
    // The first frame of dragging or moving while its hand is shown asks for the step a second
    // later; while that call is pending, asking again would only repeat the same step.
    const host::Input& in = runtime().input();
    if (Shown(Hand_DragCamera) &&
        Moved(in, host::input_names::camera_horizontal, host::input_names::camera_vertical) &&
        !is_invoking(&InteractionButtonHandler::Once_Touchpad))
        invoke_later(&InteractionButtonHandler::Once_Touchpad, 1);
    if (Shown(Hand_Joystick) &&
        Moved(in, host::input_names::horizontal, host::input_names::vertical) &&
        !is_invoking(&InteractionButtonHandler::Once_Joystick))
        invoke_later(&InteractionButtonHandler::Once_Joystick, 1);
}

void InteractionButtonHandler::on_destroy() {
    hand_emptied_.disconnect();
    if (host::Ref<InteractionButtonHandler>& live = Instance(runtime()); live.get() == this)
        live = nullptr;
}

// ---- the buttons ----

void InteractionButtonHandler::EnableSpecialActionButton(const std::string& SpecialActionText) {
    Show(SpecialActionButton, true);
    if (host::Text* t = SpecialActionButton_Text.get()) t->text = SpecialActionText;
}

void InteractionButtonHandler::DisableSpecialActionButton() {
    Show(SpecialActionButton, false);
}

void InteractionButtonHandler::EnableThrowButton() {
    Show(ThrowButton, true);
    if (host::JoystickPress* p = DropPress()) p->set_enabled(false);
}

void InteractionButtonHandler::DisableThrowButton() {
    Show(ThrowButton, false);
    if (host::JoystickPress* p = DropPress()) p->set_enabled(true);
}

host::JoystickPress* InteractionButtonHandler::DropPress() const {
    host::Object* drop = DropButton.get();
    host::Object* first = drop ? drop->child(0) : nullptr;
    return first ? first->get_component<host::JoystickPress>() : nullptr;
}

// ---- first-day hints ----

bool InteractionButtonHandler::FirstDay() const {
    return Stored(Keys::curr_Day_No) <= 0;
}

void InteractionButtonHandler::Tutorial(bool on, const host::Ref<host::Object>& hand,
                                        const host::Ref<host::Animator>& animator,
                                        const host::Ref<host::Object>& button) {
    if (!FirstDay()) return;
    Show(hand, on);
    if (host::Animator* a = animator.get()) a->set_enabled(on);
    if (on) return;
    // The pulse may have stopped anywhere: the button goes back to its rest scale.
    if (host::Object* b = button.get())
        b->transform().set_local_scale({rest_scale, rest_scale, rest_scale});
}

void InteractionButtonHandler::EnableActionButton_Tutorial() {
    Tutorial(true, Hand_Action, Animator_ActionButton, ActionButton);
}
void InteractionButtonHandler::DisableActionButton_Tutorial() {
    Tutorial(false, Hand_Action, Animator_ActionButton, ActionButton);
}
void InteractionButtonHandler::EnableThrowButton_Tutorial() {
    Tutorial(true, Hand_Throw, Animator_ThrowButton, ThrowButton);
}
void InteractionButtonHandler::DisableThrowButton_Tutorial() {
    Tutorial(false, Hand_Throw, Animator_ThrowButton, ThrowButton);
}
void InteractionButtonHandler::EnableDropButton_Tutorial() {
    Tutorial(true, Hand_Drop, Animator_DropButton, DropButton);
}
void InteractionButtonHandler::DisableDropButton_Tutorial() {
    Tutorial(false, Hand_Drop, Animator_DropButton, DropButton);
}
void InteractionButtonHandler::EnableJumpButton_Tutorial() {
    Tutorial(true, Hand_Jump, Animator_JumpButton, JumpButton);
}
void InteractionButtonHandler::DisableJumpButton_Tutorial() {
    Tutorial(false, Hand_Jump, Animator_JumpButton, JumpButton);
}

// ---- the first-run hint chain ----

void InteractionButtonHandler::Once_OkayObjective() {
    runtime().store().set_int(Keys::Once_Hand_Okay, 1);
    ShowUntilDone(Hand_Okay, Keys::Once_Hand_Okay);
    ShowUntilDone(Hand_DragCamera, Keys::Once_Touchpad);
    // A game left between the camera pad's step and the joystick's comes back with the pad done:
    // the chain goes on at the joystick, or its hand would never show and the chain never end.
    if (Stored(Keys::Once_Touchpad) > 0) ShowUntilDone(Hand_Joystick, Keys::Once_Joystick);
}

void InteractionButtonHandler::Once_Touchpad() {
    runtime().store().set_int(Keys::Once_Touchpad, 1);
    ShowUntilDone(Hand_DragCamera, Keys::Once_Touchpad);
    ShowUntilDone(Hand_Joystick, Keys::Once_Joystick);
}

void InteractionButtonHandler::Once_Joystick() {
    runtime().store().set_int(Keys::Once_Joystick, 1);
    ShowUntilDone(Hand_Joystick, Keys::Once_Joystick);
    if (Stored(Keys::Once_Hand_Okay) == 1 && Stored(Keys::Once_Touchpad) == 1 &&
        Stored(Keys::Once_Joystick) == 1)
        if (GameManager* gm = GameManager::Instance(runtime()).get()) gm->SetObjectToGlow();
}

// ---- helpers ----

void InteractionButtonHandler::Show(const host::Ref<host::Object>& obj, bool on) const {
    switch_through_manager(runtime(), obj.get(), on);
}

void InteractionButtonHandler::ShowUntilDone(const host::Ref<host::Object>& hand,
                                             std::string_view key) const {
    Show(hand, Stored(key) <= 0);
}

int InteractionButtonHandler::Stored(std::string_view key) const {
    return runtime().store().get_int(key, 0);
}

void InteractionButtonHandler::describe(host::TypeBuilder<InteractionButtonHandler>& t) {
    using T = InteractionButtonHandler;
    t.field("SpecialActionButton_Text", &T::SpecialActionButton_Text);
    t.field("Hand_Okay", &T::Hand_Okay);
    t.field("Hand_Jump", &T::Hand_Jump);
    t.field("Hand_Throw", &T::Hand_Throw);
    t.field("Hand_Drop", &T::Hand_Drop);
    t.field("Hand_Action", &T::Hand_Action);
    t.field("Hand_DragCamera", &T::Hand_DragCamera);
    t.field("Hand_Joystick", &T::Hand_Joystick);
    t.field("SpecialActionButton", &T::SpecialActionButton);
    t.field("ActionButton", &T::ActionButton);
    t.field("ThrowButton", &T::ThrowButton);
    t.field("DropButton", &T::DropButton);
    t.field("JumpButton", &T::JumpButton);
    t.op("EnableSpecialActionButton", &T::EnableSpecialActionButton);
    t.op("DisableSpecialActionButton", &T::DisableSpecialActionButton);
    t.op("EnableThrowButton", &T::EnableThrowButton);
    t.op("DisableThrowButton", &T::DisableThrowButton);
    t.op("EnableActionButton", &T::EnableActionButton);
    t.op("DisableActionButton", &T::DisableActionButton);
    t.op("EnableDropButton", &T::EnableDropButton);
    t.op("DisableDropButton", &T::DisableDropButton);
    t.op("EnableActionButton_Tutorial", &T::EnableActionButton_Tutorial);
    t.op("DisableActionButton_Tutorial", &T::DisableActionButton_Tutorial);
    t.op("EnableThrowButton_Tutorial", &T::EnableThrowButton_Tutorial);
    t.op("DisableThrowButton_Tutorial", &T::DisableThrowButton_Tutorial);
    t.op("EnableDropButton_Tutorial", &T::EnableDropButton_Tutorial);
    t.op("DisableDropButton_Tutorial", &T::DisableDropButton_Tutorial);
    t.op("EnableJumpButton_Tutorial", &T::EnableJumpButton_Tutorial);
    t.op("DisableJumpButton_Tutorial", &T::DisableJumpButton_Tutorial);
    t.op("Once_OkayObjective", &T::Once_OkayObjective);
    t.op("Once_Touchpad", &T::Once_Touchpad);
    t.op("Once_Joystick", &T::Once_Joystick);
}
