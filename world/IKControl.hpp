#pragma once
// Turns an animated character's head towards a look target, more strongly the closer it is, and
// puts its hands on hand targets, in every inverse-kinematics pass of its animator. With In_Update
// the animator works out the pose again on every tick, so the goals are applied at once.
#include "host/host.hpp"

class IKControl : public host::Component {
public:
    /// The character's animator; without one nothing is done.
    host::Ref<host::Animator> animator;
    /// Master switch of the hands and the look-at.
    bool ikActive = false;
    /// Makes the animator evaluate once more, without advancing, on every tick.
    bool In_Update = false;
    host::Ref<host::Object> rightHandObj;
    host::Ref<host::Object> LeftHandObj;
    host::Ref<host::Object> lookObj;

    /// The look target; none switches the look-at off.
    void set_lookAt_target(host::Object* trans) { lookObj = trans; }

    void on_tick() override;
    void on_ik() override;

    /// The look-at weight for a target d metres away: 1 at 0, falling to 0 at 4 and beyond.
    [[nodiscard]] static float look_weight(float d);

    static void describe(host::TypeBuilder<IKControl>& t);

private:
    /// Puts the hand's goal on the target at full weight.
    void place(host::Animator& a, host::IkGoal hand, const host::Object& target);
};
