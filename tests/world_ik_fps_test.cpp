// The character's look-at and hand placement in the animator's inverse-kinematics pass, and the
// frame-time readout drawn in the gui pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/host.hpp"
#include "world/FPS.hpp"
#include "world/IKControl.hpp"

namespace {

using host::IkGoal;

// Steps a headless runtime frame by frame and reads back what IKControl and FPS left behind: the
// animator's look-at and hand goals, and the label drawn in the gui pass. Character puts an
// animator and an IKControl on one object, while Readout puts an FPS on an overlay object. The
// tests set fields first, then step, then check, because the components act only during a step.
// Goals and the averaged frame time carry over from one step to the next within a test, and
// several tests rely on that. The distance weight and the readout text are also checked directly,
// with no runtime.
class Character : public ::testing::Test {
protected:
    Character() : rt(platform.platform()) {
        body.transform().set_local_position({0, 0, 0});
        ik.animator = &animator;
        ik.ikActive = true;
    }

    host::Object& target(const char* name, host::Vec3 at) {
        host::Object& o = rt.create_object(name);
        o.transform().set_local_position(at);
        return o;
    }

    // Declared before the runtime, whose constructor takes it. Members are built in this order and
    // destroyed in reverse, so the runtime goes first.
    host::HeadlessPlatform platform;
    host::Runtime rt;
    host::Object& body = rt.create_object("Mother");
    host::Animator& animator = body.add_component<host::Animator>();
    IKControl& ik = body.add_component<IKControl>();
};

TEST(IKControlLookWeight, FallsFromOneAtTheHeadToNoneFourMetresAway) {
    // The weight is 1 - d / 4, held between 0 and 1: one metre gives 0.75, ten metres stay at 0,
    // and a negative distance stays at 1.
    const std::pair<float, float> cases[] = {{0, 1}, {1, 0.75f}, {2, 0.5f},
                                             {4, 0}, {10, 0},    {-1, 1}};
    for (const auto& [d, w] : cases)
        EXPECT_FLOAT_EQ(IKControl::look_weight(d), w) << d;
}

TEST_F(Character, LooksAtTheTargetByItsDistanceAndPutsBothHandsOnTheirs) {
    ik.lookObj = &target("Cup", {0, 0, 1});
    host::Object& right = target("Handle", {0.3f, 1, 0.5f});
    // A turn other than the identity, so that a goal given only the position would fail the
    // rotation check.
    right.transform().set_local_rotation(host::Quat::euler(0, 90, 0));
    ik.rightHandObj = &right;
    ik.LeftHandObj = &target("Rail", {-0.3f, 1, 0.5f});
    rt.step(0.02);
    EXPECT_FLOAT_EQ(animator.look_at().weight, 0.75f);
    EXPECT_EQ(animator.look_at().position, (host::Vec3{0, 0, 1}));
    const host::IkGoalState& r = animator.ik_goal(IkGoal::right_hand);
    // The goal keeps the raw 100 it was given; applied_weight is what brings it down to 1.
    EXPECT_EQ(r.position_weight, 100);
    EXPECT_EQ(host::Animator::applied_weight(r.position_weight), 1) << "full weight";
    EXPECT_EQ(r.rotation_weight, 1);
    EXPECT_EQ(r.position, (host::Vec3{0.3f, 1, 0.5f}));
    EXPECT_EQ(r.rotation, host::Quat::euler(0, 90, 0));
    EXPECT_EQ(animator.ik_goal(IkGoal::left_hand).position, (host::Vec3{-0.3f, 1, 0.5f}));

    // Four metres or more away, the head does not turn.
    ik.lookObj.get()->transform().set_local_position({0, 0, 4});
    rt.step(0.02);
    EXPECT_EQ(animator.look_at().weight, 0);
}

TEST_F(Character, SwitchedOffItLetsTheRightHandAndTheHeadGoButNotTheLeftHand) {
    ik.lookObj = &target("Cup", {0, 0, 1});
    ik.rightHandObj = &target("Handle", {0.3f, 1, 0.5f});
    ik.LeftHandObj = &target("Rail", {-0.3f, 1, 0.5f});
    // An active pass has to come first, so that there are weights to let go of and a left-hand
    // goal to keep.
    rt.step(0.02);
    ik.ikActive = false;
    rt.step(0.02);
    const host::IkGoalState& r = animator.ik_goal(IkGoal::right_hand);
    EXPECT_EQ(r.position_weight, 0);
    EXPECT_EQ(r.rotation_weight, 0);
    EXPECT_EQ(animator.look_at().weight, 0);
    const host::IkGoalState& l = animator.ik_goal(IkGoal::left_hand);
    EXPECT_EQ(l.position_weight, 100) << "kept from the last active pass";
    EXPECT_EQ(l.rotation_weight, 1);
}

TEST_F(Character, WithoutARightTargetOnlyTheLeftHandIsPlaced) {
    ik.LeftHandObj = &target("Rail", {-0.3f, 1, 0.5f});
    rt.step(0.02);
    // A goal that was given nothing still has told unset, which tells it apart from one given a
    // weight of 0.
    EXPECT_FALSE(animator.ik_goal(IkGoal::right_hand).told);
    EXPECT_FALSE(animator.look_at().told);
    EXPECT_EQ(animator.ik_goal(IkGoal::left_hand).position_weight, 100);
}

TEST_F(Character, AGoneOrClearedTargetIsLeftAlone) {
    host::Object& cup = target("Cup", {0, 0, 1});
    ik.set_lookAt_target(&cup);
    rt.step(0.02);
    ik.set_lookAt_target(nullptr);
    // At two metres the weight would be 0.5 if the cup were still followed, so an unchanged 0.75
    // shows that clearing the target stops the updates without resetting the goal.
    cup.transform().set_local_position({0, 0, 2});
    rt.step(0.02);
    EXPECT_FLOAT_EQ(animator.look_at().weight, 0.75f) << "no longer told anything";
    ik.rightHandObj = &target("Handle", {0.3f, 1, 0.5f});
    rt.destroy(*ik.rightHandObj.get());
    rt.step(0.02);  // destroyed at the end of this frame
    rt.step(0.02);
    EXPECT_EQ(animator.ik_goal(IkGoal::right_hand).position, (host::Vec3{0.3f, 1, 0.5f}));
}

TEST_F(Character, WithoutAnAnimatorNothingIsDone) {
    // The object still has its Animator component, so this also shows that IKControl does not go
    // and look for one.
    ik.animator = nullptr;
    ik.In_Update = true;
    ik.LeftHandObj = &target("Rail", {-0.3f, 1, 0.5f});
    rt.step(0.02);
    EXPECT_FALSE(animator.ik_goal(IkGoal::left_hand).told);
    EXPECT_EQ(animator.evaluations(), 0u);
}

TEST_F(Character, InUpdateEvaluatesTheAnimatorWithoutAdvancingItOnEveryTick) {
    rt.step(0.02);
    EXPECT_EQ(animator.evaluations(), 0u);
    ik.In_Update = true;
    ik.LeftHandObj = &target("Rail", {-0.3f, 1, 0.5f});
    rt.step(0.02);
    rt.step(0.02);
    EXPECT_EQ(animator.evaluations(), 2u);
    // A step of zero re-evaluates the pose, and so runs the hand placement, without moving the
    // animation on.
    EXPECT_EQ(animator.last_evaluate_step(), 0.0f);
    EXPECT_EQ(animator.ik_goal(IkGoal::left_hand).position_weight, 100);
}

class Readout : public ::testing::Test {
protected:
    Readout() : rt(platform.platform()) {}

    const host::DrawnLabel& label() {
        const auto& labels = rt.gui().labels();
        // Exactly one label after several steps also means that labels from earlier frames do not
        // pile up.
        EXPECT_EQ(labels.size(), 1u);
        return labels.front();
    }

    host::HeadlessPlatform platform;
    host::Runtime rt;
    FPS& fps = rt.create_object("Overlay").add_component<FPS>();
};

TEST_F(Readout, TheBoxAndTheFontFollowTheScreenHeight) {
    struct Case {
        int w, h, size;
    };
    // The size is a fifteenth of the height, rounded down: 1080 / 15 = 72, 2340 / 15 = 156, and 44
    // / 15 = 2.93 gives 2.
    for (const Case& c : {Case{1920, 1080, 72}, Case{1080, 2340, 156}, Case{320, 44, 2}}) {
        platform.screen.set_size(c.w, c.h);
        rt.step(0.02);
        const host::Label& l = label().label;
        EXPECT_EQ(l.rect, (host::Rect{0, 0, static_cast<float>(c.w), static_cast<float>(c.size)}))
            << c.h;
        EXPECT_EQ(l.font_size, c.size) << c.h;
        EXPECT_EQ(l.alignment, host::TextAnchor::upper_left);
        EXPECT_EQ(l.color, (host::Color{1, 1, 1, 1}));
        EXPECT_EQ(label().by.get(), &fps);
    }
}

TEST_F(Readout, ASteadyFrameTimeIsApproachedByATenthOfTheRestEachFrame) {
    float expected = 0;
    for (int i = 0; i < 3; ++i) {
        rt.step(0.02);
        // From zero this gives 0.002, 0.0038 and 0.00542 seconds, the last being the 0.02 * (1 -
        // 0.9^3) checked below.
        expected += (0.02f - expected) * 0.1f;
        EXPECT_FLOAT_EQ(fps.smoothed_time(), expected) << i;
    }
    EXPECT_NEAR(fps.smoothed_time(), 0.02 * (1 - std::pow(0.9, 3)), 1e-7);
    // After 203 frames the remaining gap is 0.02 * 0.9^203, far too small to show in the text.
    for (int i = 0; i < 200; ++i)
        rt.step(0.02);
    EXPECT_EQ(label().label.text, "20.0 ms (50 fps)");
}

TEST(ReadoutText, ShowsTheTimeToATenthOfAMillisecondAndTheWholeRate) {
    const struct {
        float smoothed;
        double step;
        const char* text;
    } cases[] = {
        {1.0f / 60, 0.02, "16.7 ms (60 fps)"},
        {0.02f, 0.02, "20.0 ms (50 fps)"},
        {0.0333f, 0.02, "33.3 ms (30 fps)"},
        {0.5f, 0.02, "500.0 ms (2 fps)"},
        {1e-6f, 0.02, "0.0 ms (1000000 fps)"},
        // No time, or a paused game: no frame rate, and no division by zero.
        {0, 0.02, "0.0 ms (0 fps)"},
        {0.02f, 0, "0.0 ms (0 fps)"},
        {0, 0, "0.0 ms (0 fps)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FPS::readout(c.smoothed, c.step), c.text) << c.smoothed << " " << c.step;
}

TEST_F(Readout, APausedGameShowsNoFrameRate) {
    rt.clock().set_time_scale(0);
    rt.step(0.02);
    EXPECT_EQ(fps.smoothed_time(), 0.0f);
    EXPECT_EQ(label().label.text, "0.0 ms (0 fps)");
    rt.clock().set_time_scale(1);
    rt.step(0.02);
    // One frame from an average of zero: 0.02 * 0.1 = 0.002 seconds, hence 2.0 ms and 500 fps.
    EXPECT_EQ(label().label.text, "2.0 ms (500 fps)");
    rt.clock().set_time_scale(0);
    rt.step(0.02);
    EXPECT_EQ(label().label.text, "0.0 ms (0 fps)") << "paused, though the average is not 0";
}

}  // namespace
