/*
 * Feeds look-at and hand goals to an animator during its inverse-kinematics pass. on_tick can ask
 * for an extra evaluation, while on_ik sets the weights and goals from the current world positions
 * of the target objects. Both do nothing without an animator.
 */
#include "world/IKControl.hpp"

#include <algorithm>

void IKControl::on_tick() {
    if (!In_Update) return;
    if (host::Animator* a = animator.get()) a->evaluate(0);
}

float IKControl::look_weight(float d) {
    // At 1 metre this gives (4 - 1) * 0.25 = 0.75. The clamp keeps distances beyond 4 from
    // producing a negative weight.
    return (4 - std::clamp(d, 0.0f, 4.0f)) * 0.25f;
}

void IKControl::on_ik() {
    host::Animator* a = animator.get();
    if (!a) return;
    if (!ikActive) {
        // The left hand keeps whatever the last active pass gave it.
        a->set_ik_position_weight(host::IkGoal::right_hand, 0);
        a->set_ik_rotation_weight(host::IkGoal::right_hand, 0);
        a->set_look_at_weight(0);
        return;
    }
    if (host::Object* look = lookObj.get()) {
        const host::Vec3 at = look->transform().position();
        // The distance is measured from this component's own object, not from the head bone.
        a->set_look_at_weight(look_weight(host::distance(object().transform().position(), at)));
        a->set_look_at_position(at);
    }
    // Each hand is optional; a hand without a target object gets no new goal or weight in this
    // pass.
    if (host::Object* right = rightHandObj.get()) place(*a, host::IkGoal::right_hand, *right);
    if (host::Object* left = LeftHandObj.get()) place(*a, host::IkGoal::left_hand, *left);
}

void IKControl::place(host::Animator& a, host::IkGoal hand, const host::Object& target) {
    // Any weight of 1 or more is full weight to the animator.
    a.set_ik_position_weight(hand, 100);
    a.set_ik_rotation_weight(hand, 1);
    a.set_ik_position(hand, target.transform().position());
    a.set_ik_rotation(hand, target.transform().rotation());
}

void IKControl::describe(host::TypeBuilder<IKControl>& t) {
    using I = IKControl;
    t.field("animator", &I::animator).field("ikActive", &I::ikActive);
    t.field("In_Update", &I::In_Update).field("rightHandObj", &I::rightHandObj);
    t.field("LeftHandObj", &I::LeftHandObj).field("lookObj", &I::lookObj);
    t.op("set_lookAt_target", &I::set_lookAt_target);
}
