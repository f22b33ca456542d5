// The animator's inverse-kinematics pass: the goals and the look-at it keeps as told, the weights
// it applies, and evaluate(), which runs the pass of the components on its own object at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/components/animator.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Animator;
using host::IkGoal;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AnimatorIk : public host_test::Traced {
protected:
    // The object is made in the initializer list because a reference member must be bound there;
    // the base, and with it rt, is already built by then.
    AnimatorIk() : body(rt.create_object("Mother")) {}

    host::Object& body;
    // Must stay declared after body: members are initialized in order of declaration, and this one
    // uses body.
    Animator& animator = body.add_component<Animator>();
};

TEST_F(AnimatorIk, KeepsEachGoalAndTheLookAtAsToldAndNothingUntilThen) {
    EXPECT_FALSE(animator.ik_goal(IkGoal::left_hand).told);
    EXPECT_FALSE(animator.look_at().told);
    // 100 lies outside the range that is applied. The state must hand it back unclamped, since
    // clamping belongs to applied_weight.
    animator.set_ik_position_weight(IkGoal::right_hand, 100);
    animator.set_ik_rotation_weight(IkGoal::right_hand, 1);
    animator.set_ik_position(IkGoal::right_hand, {1, 2, 3});
    animator.set_ik_rotation(IkGoal::right_hand, host::Quat::euler(0, 90, 0));
    animator.set_look_at_weight(0.75f);
    animator.set_look_at_position({0, 1.6f, 1});
    const host::IkGoalState& right = animator.ik_goal(IkGoal::right_hand);
    EXPECT_TRUE(right.told);
    EXPECT_EQ(right.position_weight, 100);
    EXPECT_EQ(right.rotation_weight, 1);
    EXPECT_EQ(right.position, (host::Vec3{1, 2, 3}));
    EXPECT_EQ(right.rotation, host::Quat::euler(0, 90, 0));
    EXPECT_FALSE(animator.ik_goal(IkGoal::left_hand).told) << "the other hand is its own";
    EXPECT_EQ(animator.look_at().weight, 0.75f);
    EXPECT_EQ(animator.look_at().position, (host::Vec3{0, 1.6f, 1}));
    // The setters above must leave the call log empty, so tests that compare the whole log are not
    // upset by goals told every frame.
    EXPECT_THAT(animator.calls(), IsEmpty()) << "the pass is not a list of parameter calls";
}

// Not a number needs care of its own: it compares false with both bounds, so a plain clamp would
// let it through. It must come out as 0.
TEST(AnimatorWeights, AreAppliedClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {{0, 0},  {0.25f, 0.25f}, {1, 1},   {100, 1},
                                             {-2, 0}, {nan, 0},       {inf, 1}, {-inf, 0}};
    for (const auto& [told, applied] : cases)
        EXPECT_EQ(Animator::applied_weight(told), applied) << told;
}

TEST_F(AnimatorIk, EvaluateRunsThePassOfTheLiveComponentsOnItsOwnObject) {
    body.add_component<Probe>().label = "Head";
    // Of the three probes one is switched off and one sits on another object, so a pass that
    // ignored either condition would show an extra line.
    Probe& off = body.add_component<Probe>();
    off.label = "Off";
    off.set_enabled(false);
    rt.create_object("Neighbour").add_component<Probe>();
    // Throws away what was noted while setting up, so that the next take holds the lines of
    // evaluate() alone.
    take();
    animator.evaluate(0);
    EXPECT_THAT(take(), ElementsAre("Head.ik"));
    EXPECT_EQ(animator.evaluations(), 1u);
    EXPECT_EQ(animator.last_evaluate_step(), 0.0f);
    // The frame's own pass still reaches every live component with on_ik.
    rt.step(0.02);
    // Neighbour has no animator, so its line can come only from the frame's pass. Off stays out
    // here too, being disabled.
    EXPECT_THAT(ending(".ik"), ElementsAre("Head.ik", "Neighbour.ik"));
}

TEST_F(AnimatorIk, AStepThatIsNegativeOrNotANumberCountsAsNone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The entries must all be pairs of float, or the type of the braced list could not be deduced.
    for (const auto& [given, counted] :
         {std::pair{0.02f, 0.02f}, std::pair{-1.0f, 0.0f}, std::pair{nan, 0.0f}}) {
        animator.evaluate(given);
        // Comparing with 0 also proves the value was replaced: a stored not-a-number would equal
        // nothing, itself included.
        EXPECT_EQ(animator.last_evaluate_step(), counted) << given;
    }
    // A step that counts as none still counts as an evaluation.
    EXPECT_EQ(animator.evaluations(), 3u);
}

TEST_F(AnimatorIk, EvaluateFromInsideThePassDoesNotRunItAgain) {
    Probe& p = body.add_component<Probe>();
    // Without a guard in evaluate() this handler would call itself without end.
    p.on["ik"] = [this](Probe&) { animator.evaluate(0); };
    take();
    animator.evaluate(0);
    // A probe without a label is noted under its object's name. One line means the inner call ran
    // no pass, while the count of 2 below shows it was still counted.
    EXPECT_THAT(take(), ElementsAre("Mother.ik"));
    EXPECT_EQ(animator.evaluations(), 2u);
}

TEST_F(AnimatorIk, APausedAnimatorCountsTheEvaluationButRunsNoPass) {
    body.add_component<Probe>();
    animator.set_enabled(false);
    take();
    animator.evaluate(0);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(animator.evaluations(), 1u);
}

TEST_F(AnimatorIk, ComponentsChangedDuringThePassAreLookedAtAgain) {
    // The references to both probes are used after a third is added, so the test relies on
    // components staying where they are.
    Probe& first = body.add_component<Probe>();
    first.label = "First";
    Probe& second = body.add_component<Probe>();
    second.label = "Second";
    // The first switches the second off and adds a third: the second is skipped, the third
    // waits for the next pass.
    first.on["ik"] = [&](Probe&) {
        // The second comes after the first in the pass, so this takes effect before its turn has
        // come.
        second.set_enabled(false);
        body.add_component<Probe>().label = "Third";
    };
    take();
    animator.evaluate(0);
    EXPECT_THAT(ending(".ik"), ElementsAre("First.ik"));
    // The handler has to go before the next evaluation, or it would switch the second off again
    // and add another Third.
    first.on.erase("ik");
    second.set_enabled(true);
    take();
    animator.evaluate(0);
    // The order is the one in which the components were added, with the late one last.
    EXPECT_THAT(ending(".ik"), ElementsAre("First.ik", "Second.ik", "Third.ik"));
}

}  // namespace
