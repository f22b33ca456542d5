// The animator keeps its parameters and every call it was told, for tests and the state dump to
// read; the throw manager of the character package throws what it holds along its object's
// facing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/components/animator.hpp"
#include "host/packages/throw_manager.hpp"
#include "host/physics/bullet_world.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Animator;
using ::testing::ElementsAre;

class AnimatorState : public host_test::Traced {
protected:
    // Each call makes a new object with an animator of its own, so a test calls it once and keeps
    // the reference.
    Animator& animator() { return rt.create_object("Mother").add_component<Animator>(); }
};

// Reading a name that was never set gives false, 0 or 0.0 and is no error.
TEST_F(AnimatorState, ParametersReadBackWhatWasSetAndDefaultsWhenNeverSet) {
    Animator& a = animator();
    EXPECT_FALSE(a.get_bool("Walk"));
    EXPECT_EQ(a.get_integer("Carry"), 0);
    EXPECT_EQ(a.get_float("Speed"), 0.0f);
    a.set_bool("Walk", true);
    a.set_integer("Carry", 2);
    a.set_float("Speed", 1.5f);
    EXPECT_TRUE(a.get_bool("Walk"));
    EXPECT_EQ(a.get_integer("Carry"), 2);
    EXPECT_EQ(a.get_float("Speed"), 1.5f);
    // Going back to false shows that a bool follows the last value, unlike a trigger, which waits
    // to be consumed.
    a.set_bool("Walk", false);
    EXPECT_FALSE(a.get_bool("Walk"));
}

// consume_trigger answers and clears in one call: true the first time, false the second.
// trigger_set only looks.
TEST_F(AnimatorState, ATriggerStaysSetUntilConsumedOrReset) {
    Animator& a = animator();
    EXPECT_FALSE(a.consume_trigger("Pick"));
    a.set_trigger("Pick");
    EXPECT_TRUE(a.trigger_set("Pick"));
    EXPECT_TRUE(a.consume_trigger("Pick"));
    EXPECT_FALSE(a.trigger_set("Pick"));
    EXPECT_FALSE(a.consume_trigger("Pick"));
    a.set_trigger("Throw");
    // A reset takes the trigger back before anyone consumed it, so the consume that follows finds
    // nothing.
    a.reset_trigger("Throw");
    EXPECT_FALSE(a.consume_trigger("Throw"));
}

TEST_F(AnimatorState, RecordsEveryCallInOrder) {
    Animator& a = animator();
    a.set_bool("Walk", true);
    a.set_integer("Carry", 1);
    a.set_trigger("Pick");
    a.reset_trigger("Pick");
    a.set_bool("Walk", false);
    // Each entry is the call with its arguments as text. A reset is logged beside the set it
    // undoes, and both writes to Walk are kept although only the last still holds.
    EXPECT_THAT(a.calls(),
                ElementsAre("set_bool(Walk, true)", "set_integer(Carry, 1)", "set_trigger(Pick)",
                            "reset_trigger(Pick)", "set_bool(Walk, false)"));
    a.clear_calls();
    EXPECT_TRUE(a.calls().empty());
}

TEST_F(AnimatorState, LevelDataNamesTriggersAndTheBoolsThatStartTrue) {
    host::Object& o = rt.create_object("Mother");
    // The object is off while the component is added, which leaves time to fill in bools_on before
    // the animator comes alive; switching the object on is what makes Idle true.
    o.set_active(false);
    Animator& a = o.add_component<Animator>();
    a.bools_on = {"Idle"};
    o.set_active(true);
    EXPECT_TRUE(a.get_bool("Idle"));
    // call() takes the operation's name as level data spells it and must end up in the same
    // trigger that set_trigger sets.
    EXPECT_TRUE(a.call("SetTrigger", std::string("Wave")));
    EXPECT_TRUE(a.trigger_set("Wave"));
    EXPECT_TRUE(a.call("ResetTrigger", std::string("Wave")));
    EXPECT_FALSE(a.trigger_set("Wave"));
}

TEST_F(AnimatorState, ItsEnabledFlagIsTheComponentsOwn) {
    Animator& a = animator();
    EXPECT_TRUE(a.enabled());
    a.set_enabled(false);
    EXPECT_FALSE(a.enabled());
    a.set_bool("Walk", true);  // parameters still keep what they are told
    EXPECT_TRUE(a.get_bool("Walk"));
}

// The physics world sits in a base of its own because the Traced base needs it in its constructor,
// and a plain member of Throwing would not exist yet.
struct WithBullet {
    host::BulletWorld physics;
};

// The order of the bases matters: WithBullet is built before Traced and destroyed after it, so the
// world outlives the runtime that uses it.
class Throwing : protected WithBullet, public host_test::Traced {
protected:
    // With no gravity the velocity after the throw comes from the throw alone and can be compared
    // with exact numbers.
    Throwing() : Traced(host_test::with_physics(physics)) { physics.set_gravity({}); }

    /// A held item: a 0.5 kg box, frozen and kinematic as the hand keeps it.
    host::RigidBody& held_item() {
        host::Object& o = rt.create_object("Cup");
        o.transform().set_local_position({0, 1, 0});
        o.add_component<host::Collider>().size = {0.2f, 0.2f, 0.2f};
        auto& body = o.add_component<host::RigidBody>();
        body.mass = 0.5f;
        // Frozen axes and the kinematic flag would each keep the body from flying, so the throw
        // has to undo both; the first test checks each.
        body.FreezeAll();
        body.is_kinematic = true;
        return body;
    }
    host::ThrowManager& thrower(float yaw_deg) {
        host::Object& o = rt.create_object("Player");
        // Well away from the cup at (0, 1, 0), so the expected direction can come only from the
        // player's rotation and not from the line between the two.
        o.transform().set_local_position({5, 0, 5});
        o.transform().set_local_rotation(host::Quat::euler(0, yaw_deg, 0));
        auto& tm = o.add_component<host::ThrowManager>();
        tm.throw_strength = 2;
        return tm;
    }
};

TEST_F(Throwing, ThrowsTheHeldItemAlongTheFacingAndEmptiesTheSlot) {
    host::RigidBody& cup = held_item();
    host::ThrowManager& tm = thrower(90);  // facing +X
    tm.object_to_throw = &cup;
    rt.step(0.02);
    tm.Throw();
    EXPECT_EQ(tm.object_to_throw.get(), nullptr);
    EXPECT_FALSE(cup.is_kinematic);
    EXPECT_EQ(cup.frozen_axes(), 0u);
    EXPECT_NEAR(cup.velocity().x, 4.0f, 1e-4f);  // 2 N s on 0.5 kg
    EXPECT_NEAR(cup.velocity().z, 0.0f, 1e-4f);
    // Two frames of 0.02 s at 4 m/s carry the cup 0.16 m, past the 0.1 asked for below; a single
    // frame would give 0.08.
    const float x0 = cup.object().transform().position().x;
    rt.step(0.02);
    rt.step(0.02);
    EXPECT_NEAR(cup.velocity().x, 4.0f, 1e-3f);
    EXPECT_GT(cup.object().transform().position().x, x0 + 0.1f);
}

TEST_F(Throwing, AnEmptySlotOrAGoneBodyThrowsNothing) {
    host::ThrowManager& tm = thrower(0);
    // The slot has not been filled yet, so this call must return without touching a body.
    tm.Throw();
    host::RigidBody& cup = held_item();
    tm.object_to_throw = &cup;
    rt.destroy(cup.object());
    // Destruction takes effect during the frame, so a step has to pass before the body is really
    // gone. The slot still named it, and must read as null afterwards.
    rt.step(0.02);
    tm.Throw();
    EXPECT_EQ(tm.object_to_throw.get(), nullptr);
}

}  // namespace
