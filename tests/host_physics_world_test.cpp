// The physics world on Bullet through the runtime: bodies fall and rest on static colliders,
// kinematic bodies follow their transforms and push, constraints freeze axes, impulses and forces
// move bodies, colliders that leave are really gone, solid and trigger contacts reach the
// components, and the same run gives the same numbers bit for bit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/physics/bullet_world.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Collider;
using host::Object;
using host::Quat;
using host::RigidBody;
using host::Vec3;
using host_test::Lines;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The figures in these tests rest on a step of 0.02 s: 50 steps are one second, and 1 m in one
// step is 50 m/s.
constexpr double kStep = host::Clock::fixed_step;

// Held in a base so that the fixture can list it ahead of Traced: the runtime gets a reference to
// a world that already exists, and the world is still there when the runtime is torn down.
struct WithBullet {
    host::BulletWorld physics;
};

// The tests build a scene with floor(), solid() and body(), advance it with steps(), then read
// transforms through at(), hooks through take_contacts() and complaints through errors(). Settings
// made on a returned collider or body before the first steps() are in place when the simulation
// first moves.
class Physics : protected WithBullet, public host_test::Traced {
protected:
    Physics() : Traced(host_test::with_physics(physics)) {}

    /// A static box 20 m wide whose top is at y = 0.
    Collider& floor() {
        Object& o = rt.create_object("Floor");
        // With a thickness of 1 m the middle has to lie 0.5 m down for the top to be at y = 0. A
        // crate 1 m high at rest on it therefore has its middle at 0.5.
        o.transform().set_local_position({0, -0.5f, 0});
        auto& c = o.add_component<Collider>();
        c.size = {20, 1, 20};
        return c;
    }
    /// An object at `at` with a collider of that shape and size.
    Collider& solid(const std::string& name, Vec3 at, Collider::Shape shape = Collider::Shape::box,
                    Vec3 size = {1, 1, 1}, Object* parent = nullptr) {
        Object& o = rt.create_object(name, parent);
        // The position is local, so with a parent the object ends up wherever the parent's
        // position and scale put it.
        o.transform().set_local_position(at);
        auto& c = o.add_component<Collider>();
        c.shape = shape;
        c.size = size;
        return c;
    }
    /// solid() with a dynamic rigid body.
    RigidBody& body(const std::string& name, Vec3 at, Collider::Shape shape = Collider::Shape::box,
                    Vec3 size = {1, 1, 1}) {
        // The collider exists before the body is added. The body is dynamic until a test sets
        // is_kinematic on it.
        return solid(name, at, shape, size).object().add_component<RigidBody>();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kStep);
    }
    // This is the world position, so it can be compared with the floor's height even when the
    // object has a parent.
    [[nodiscard]] static Vec3 at(const RigidBody& b) { return b.object().transform().position(); }
    // Counts the error lines since the log was last cleared. Tests use it both to show that
    // nothing went wrong and to show that a bad value is reported once and not again at each step.
    [[nodiscard]] int errors() {
        return static_cast<int>(
            std::count_if(rt.log().lines().begin(), rt.log().lines().end(),
                          [](const auto& l) { return l.level == host::LogLevel::error; }));
    }
    /// The contact lines of the trace, which is then cleared.
    Lines take_contacts() {
        // take() empties the whole trace, so the stay lines and other hooks that are filtered out
        // here are gone too. A test that needs them must call take() itself. The search matches
        // inside a line, so "enter(" finds "collision_enter(" as well as the trigger's own
        // "enter(".
        Lines out;
        for (const auto& l : take())
            if (l.find("enter(") != std::string::npos || l.find("exit(") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

// ---- falling and resting ----

struct Resting {
    const char* name;
    Collider::Shape shape;
    Vec3 size;
    Vec3 scale;
    Vec3 center;
    float rests_at;  // the object's height once at rest
};

void PrintTo(const Resting& c, std::ostream* os) {
    *os << c.name;
}

class FallsAndRests : public Physics, public ::testing::WithParamInterface<Resting> {};

TEST_P(FallsAndRests, OnAStaticFloor) {
    const Resting& c = GetParam();
    floor();
    RigidBody& b = body("Crate", {0, 3, 0}, c.shape, c.size);
    // Scale and centre are changed after the body was added but before any step, so the fall
    // starts with the final shape.
    b.object().transform().set_local_scale(c.scale);
    b.object().get_component<Collider>()->center = c.center;
    b.freeze(RigidBody::Freeze::rotation);  // a capsule would topple over
    steps(150);                             // 3 s: fallen 2.5 m and settled
    const Vec3 p = at(b);
    EXPECT_NEAR(p.y, c.rests_at, 0.02f);
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    // Height alone would also pass for a body caught on its way through, so the speed has to be
    // close to zero too.
    EXPECT_NEAR(b.velocity().length(), 0, 0.05f);
}

// The resting height is half the scaled height minus the scaled centre offset. For
// scaled_off_center that is 1 x 2 / 2 = 1 minus 0.5 x 2 = 1, so the object's origin ends at 0. The
// scaled sphere stays round and takes the largest scale: radius 0.5 x 2 = 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FallsAndRests,
    ::testing::Values(
        Resting{"box", Collider::Shape::box, {1, 1, 1}, {1, 1, 1}, {}, 0.5f},
        Resting{"flat_box", Collider::Shape::box, {2, 0.4f, 1}, {1, 1, 1}, {}, 0.2f},
        Resting{"sphere", Collider::Shape::sphere, {1, 1, 1}, {1, 1, 1}, {}, 0.5f},
        Resting{"capsule", Collider::Shape::capsule, {0.5f, 2, 0.5f}, {1, 1, 1}, {}, 1.0f},
        Resting{"scaled_box", Collider::Shape::box, {1, 1, 1}, {2, 3, 2}, {}, 1.5f},
        Resting{"scaled_sphere", Collider::Shape::sphere, {1, 1, 1}, {1, 2, 1}, {}, 1.0f},
        Resting{"box_off_center", Collider::Shape::box, {1, 1, 1}, {1, 1, 1}, {0, 0.5f, 0}, 0.0f},
        Resting{
            "scaled_off_center", Collider::Shape::box, {1, 1, 1}, {1, 2, 1}, {0, 0.5f, 0}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, FreeFallGainsGravityEveryStep) {
    RigidBody& b = body("Crate", {0, 10, 0});
    steps(25);
    // 25 steps of 0.02 s are 0.5 s, so the speed is 4.905 m/s. The distance is not the textbook
    // half g t squared, 1.226 m: because the velocity is updated before the move, it is 9.81 x
    // 0.0004 x 325 = 1.275 m.
    EXPECT_NEAR(b.velocity().y, -9.81f * 0.5f, 1e-3f);
    // Each step adds g dt to the velocity, then moves by it: 25 x 26 / 2 steps' worth.
    EXPECT_NEAR(at(b).y, 10 - 9.81f * 0.02f * 0.02f * 325, 1e-3f);
}

TEST_F(Physics, WithoutGravityABodyStaysPut) {
    RigidBody& b = body("Balloon", {0, 2, 0});
    b.use_gravity = false;
    steps(20);
    // Compared exactly: a body that gains no velocity must not drift by even a rounding error.
    EXPECT_EQ(at(b), (Vec3{0, 2, 0}));
    b.use_gravity = true;  // changed while it runs
    steps(5);
    EXPECT_LT(at(b).y, 2.0f);
    physics.set_gravity({0, 0, 0});
    // Gravity of zero stops the speeding up but not the motion. The speed from the five falling
    // steps has to be cleared as well, or the body would glide on.
    b.set_velocity({});
    const Vec3 before = at(b);
    steps(5);
    EXPECT_EQ(at(b), before);
}

TEST_F(Physics, ADynamicBodyParentedUnderAnotherObjectStillFallsInWorldSpace) {
    floor();
    Object& shelf = rt.create_object("Shelf");
    shelf.transform().set_local_position({2, 1, 0});
    shelf.transform().set_local_scale({1, 2, 1});
    // The jar's local height of 1 goes through the shelf's scale and position: 1 + 2 x 1 = 3 in
    // the world. Its 0.5 m box is stretched by the same factor to 1 m.
    Collider& c = solid("Jar", {0, 1, 0}, Collider::Shape::box, {1, 0.5f, 1}, &shelf);
    RigidBody& b = c.object().add_component<RigidBody>();
    ASSERT_NEAR(at(b).y, 3, 1e-5f);
    steps(150);
    // The shelf's scale doubles the jar's height: 1 m tall, so it rests with its middle at 0.5.
    EXPECT_NEAR(at(b).y, 0.5f, 0.02f);
    EXPECT_NEAR(at(b).x, 2, 1e-3f);
}

TEST_F(Physics, MovingABodysTransformPutsItThere) {
    floor();
    RigidBody& b = body("Crate", {0, 3, 0});
    steps(10);
    // The simulation has its own idea of where a dynamic body is, and a transform written from
    // outside has to win over it. The wider tolerance in y leaves room for the fall of one step:
    // at about 2.16 m/s after eleven steps of gravity, that is some 0.04 m.
    b.object().transform().set_position({5, 4, 0});  // a respawn
    steps(1);
    EXPECT_NEAR(at(b).x, 5, 1e-4f);
    EXPECT_NEAR(at(b).y, 4, 0.1f);
    // The same holds for move_position on a dynamic body: it arrives in one step, 10 m away, and
    // is not swept there over several.
    b.move_position({-5, 4, 0});
    steps(1);
    EXPECT_NEAR(at(b).x, -5, 1e-4f);
}

// ---- kinematic bodies ----

TEST_F(Physics, AKinematicBodyFollowsItsTransformAndPushesADynamicOne) {
    floor();
    RigidBody& crate = body("Crate", {0, 0.5f, 0});
    RigidBody& pusher = body("Pusher", {-3, 0.5f, 0});
    pusher.is_kinematic = true;
    steps(10);
    EXPECT_EQ(at(pusher), (Vec3{-3, 0.5f, 0})) << "no gravity for a kinematic body";
    // The facing sides start at x = -2.5 and -0.5, so the first 50 steps of 0.04 m only close the
    // gap of 2 m and the other 50 push the crate. The position is checked after each step, because
    // the crate's resistance must not hold the pusher back.
    for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s along x
        Object& o = pusher.object();
        o.transform().set_local_position(o.transform().local_position() + Vec3{0.04f, 0, 0});
        steps(1);
        EXPECT_NEAR(o.transform().position().x, -3 + 0.04f * static_cast<float>(i + 1), 1e-4f);
    }
    // Nobody sets a velocity on the pusher: it follows from the distance its transform covered in
    // the step, 0.04 / 0.02 = 2 m/s.
    EXPECT_NEAR(pusher.velocity().x, 2, 1e-2f);
    // Pushed ahead of the pusher, which ended at x = 1: its near face is at 1.5 or beyond.
    EXPECT_GT(at(crate).x, 1.4f);
    EXPECT_NEAR(at(crate).y, 0.5f, 0.05f);
}

TEST_F(Physics, MovePositionMovesAKinematicBodyThere) {
    RigidBody& lift = body("Lift", {0, 0, 0});
    lift.is_kinematic = true;
    lift.move_position({0, 1, 0});
    lift.move_rotation(Quat::euler(0, 90, 0));
    steps(1);
    EXPECT_EQ(at(lift), (Vec3{0, 1, 0}));
    // The move is asked for before the step and turned into a velocity by it: 1 / 0.02 = 50 m/s.
    EXPECT_NEAR(lift.velocity().y, 50, 1e-2f) << "1 m in one step";
}

TEST_F(Physics, AHeldItemFollowsTheHandIntoATrigger) {
    Collider& zone = solid("Sink", {3, 1, 0});
    zone.is_trigger = true;
    zone.object().add_component<Probe>();
    Object& hand = rt.create_object("Hand");
    hand.transform().set_local_position({0, 1, 0});
    // The cup has a kinematic body of its own but hangs under the hand. The test moves just the
    // hand, so the cup's new place has to be worked out through its parent before contacts are
    // looked for. The sink alone has a probe, hence one line per contact.
    Collider& cup = solid("Cup", {0, 0, 0.2f}, Collider::Shape::sphere, {0.2f, 0.2f, 0.2f}, &hand);
    cup.object().add_component<RigidBody>().is_kinematic = true;
    steps(2);
    EXPECT_THAT(take_contacts(), IsEmpty());
    hand.transform().set_local_position({3, 1, 0});
    steps(1);
    EXPECT_THAT(take_contacts(), ElementsAre("Sink.enter(Cup)"));
    EXPECT_NEAR(cup.object().transform().position().x, 3, 1e-5f);
}

TEST_F(Physics, LettingGoOfAKinematicBodyMakesItFall) {
    floor();
    RigidBody& b = body("Cup", {0, 2, 0});
    b.is_kinematic = true;
    steps(10);
    // Ten steps with gravity on must leave a kinematic body at exactly the height it was given.
    EXPECT_EQ(at(b).y, 2.0f);
    b.is_kinematic = false;
    // Two seconds are ample: the fall of 1.5 m takes a little over half a second, and the rest is
    // for settling.
    steps(100);
    EXPECT_NEAR(at(b).y, 0.5f, 0.02f);
}

// ---- constraints ----

struct Frozen {
    const char* name;
    std::vector<RigidBody::Freeze> freeze;
    // What a body with these constraints should still do when it starts with a speed along x and a
    // spin about y, under gravity.
    bool moves_x, falls, turns;
};

void PrintTo(const Frozen& c, std::ostream* os) {
    *os << c.name;
}

class Constraints : public Physics, public ::testing::WithParamInterface<Frozen> {};

TEST_P(Constraints, FreezeTheirAxes) {
    const Frozen& c = GetParam();
    RigidBody& b = body("Cup", {0, 5, 0});
    b.constraints = c.freeze;
    b.set_velocity({1, 0, 0});
    // The spin is about y alone, so freezing rotation_y is enough to stop the turning and gives
    // the same result as freezing all of the rotation.
    b.set_angular_velocity({0, 2, 0});
    b.add_impulse({0, 0, 0});
    steps(25);
    const Vec3 p = at(b);
    // Each flag is compared with whether there was any motion at all. A frozen axis has to keep
    // its value exactly, and a drift in the last digit would count as movement. Nothing pushes
    // along z, so z stays 0 in each case.
    EXPECT_EQ(p.x != 0, c.moves_x) << p.x;
    EXPECT_EQ(p.y < 5, c.falls) << p.y;
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(!(b.object().transform().rotation() == Quat{}), c.turns);
}

// The last case lists the six axes singly and must behave like "all", which shows that the entries
// of the list add up instead of the last one winning.
INSTANTIATE_TEST_SUITE_P(
    Body, Constraints,
    ::testing::Values(Frozen{"none", {}, true, true, true},
                      Frozen{"position_y", {RigidBody::Freeze::position_y}, true, false, true},
                      Frozen{"position_x", {RigidBody::Freeze::position_x}, false, true, true},
                      Frozen{"position", {RigidBody::Freeze::position}, false, false, true},
                      Frozen{"rotation_y", {RigidBody::Freeze::rotation_y}, true, true, false},
                      Frozen{"rotation", {RigidBody::Freeze::rotation}, true, true, false},
                      Frozen{"all", {RigidBody::Freeze::all}, false, false, false},
                      Frozen{"axes_one_by_one",
                             {RigidBody::Freeze::position_x, RigidBody::Freeze::position_y,
                              RigidBody::Freeze::position_z, RigidBody::Freeze::rotation_x,
                              RigidBody::Freeze::rotation_y, RigidBody::Freeze::rotation_z},
                             false,
                             false,
                             false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, ConstraintsChangeWhileItRuns) {
    floor();
    RigidBody& b = body("Cup", {0, 3, 0});
    b.FreezeAll();
    steps(10);
    EXPECT_EQ(at(b).y, 3.0f) << "held still";
    b.unfreeze(RigidBody::Freeze::position_y);
    // The mask has one bit for each of the six axes. Releasing position_y clears bit 1 of 0b111111
    // and leaves 0b111101, so the cup can fall but neither slide nor turn.
    EXPECT_EQ(b.frozen_axes(), 0b111101u) << "the rest of all stays frozen";
    steps(100);
    EXPECT_NEAR(at(b).y, 0.5f, 0.02f);
    b.UnfreezeAll();
    EXPECT_EQ(b.frozen_axes(), 0u);
}

// ---- impulses, forces, velocities ----

TEST_F(Physics, AnImpulseChangesTheVelocityAtOnceAndMovesTheBody) {
    physics.set_gravity({});
    RigidBody& b = body("Ball", {0, 1, 0}, Collider::Shape::sphere);
    b.mass = 2;
    b.add_impulse({2, 0, -4});
    // Read before any step has run: the impulse acts on the velocity straight away, {2, 0, -4} / 2
    // = {1, 0, -2}.
    EXPECT_EQ(b.velocity(), (Vec3{1, 0, -2})) << "impulse / mass";
    // 50 steps are one second, so the distance covered equals the velocity in number. The tight
    // tolerances also show that no damping slows the ball.
    steps(50);
    EXPECT_NEAR(at(b).x, 1, 1e-4f);
    EXPECT_NEAR(at(b).z, -2, 1e-4f);
    EXPECT_NEAR(b.velocity().x, 1, 1e-5f);
}

TEST_F(Physics, AForceActsThroughOneStep) {
    physics.set_gravity({});
    RigidBody& b = body("Ball", {0, 1, 0}, Collider::Shape::sphere);
    b.mass = 4;
    b.add_force({20, 0, 0});
    steps(1);
    // The force is spread over the step: 20 / 4 = 5 m/s² for 0.02 s gives 0.1 m/s. The second step
    // must leave it at 0.1, as a force that was kept would make it 0.2.
    EXPECT_NEAR(b.velocity().x, 20.0f / 4 * 0.02f, 1e-6f);
    steps(1);
    EXPECT_NEAR(b.velocity().x, 0.1f, 1e-6f) << "gone after its step";
    b.Stop();
    EXPECT_EQ(b.velocity(), (Vec3{}));
    // One more step after Stop(), so that a force still waiting to be applied would show up as a
    // new velocity.
    steps(1);
    EXPECT_EQ(b.velocity(), (Vec3{}));
}

TEST_F(Physics, AKinematicBodyTakesNoImpulse) {
    RigidBody& b = body("Hand", {0, 1, 0});
    b.is_kinematic = true;
    b.add_impulse({5, 0, 0});
    EXPECT_EQ(b.velocity(), (Vec3{}));
}

// ---- leaving the simulation ----

struct Gone {
    // The actions get the floor's collider, and the runtime where a destruction needs it. A null
    // bring_back ends the test once the crate has fallen through.
    const char* name;
    std::function<void(host::Runtime&, Collider& floor)> take_out;
    std::function<void(Collider& floor)> bring_back;  // null when it cannot come back
};

void PrintTo(const Gone& c, std::ostream* os) {
    *os << c.name;
}

class AColliderThatLeaves : public Physics, public ::testing::WithParamInterface<Gone> {};

TEST_P(AColliderThatLeaves, IsReallyGoneFromTheSimulation) {
    const Gone& c = GetParam();
    Collider& f = floor();
    f.object().add_component<Probe>();
    RigidBody& b = body("Crate", {0, 0.5f, 0});
    b.object().add_component<Probe>();
    steps(5);
    ASSERT_TRUE(physics.simulates(f));
    // One simulated object for the floor and one for the crate. The count drops to 1 afterwards,
    // so the floor is taken out of the world and not merely skipped when contacts are told.
    EXPECT_EQ(physics.object_count(), 2u);
    // Throws away the enter lines of the first five steps, so that the next list holds the exits
    // and nothing else.
    take();
    c.take_out(rt, f);
    steps(1);  // a destruction takes effect at the frame's end
    EXPECT_FALSE(physics.simulates(f));
    EXPECT_EQ(physics.object_count(), 1u);
    EXPECT_THAT(take_contacts(),
                ElementsAre("Floor.collision_exit(Crate)", "Crate.collision_exit(Floor)"));
    steps(25);
    EXPECT_LT(at(b).y, 0) << "fell through where the floor was";
    if (!c.bring_back) return;
    // The crate is lifted back above y = 0 and its falling speed cleared before the floor returns.
    // Otherwise it would still be below, or moving fast, when the floor appears.
    b.object().transform().set_position({0, 2, 0});
    b.Stop();
    c.bring_back(f);
    // Asked before the next step: enabling the collider puts it back into the world at once,
    // unlike a destruction, which waits for the end of the frame.
    EXPECT_TRUE(physics.simulates(f));
    steps(100);
    EXPECT_NEAR(at(b).y, 0.5f, 0.02f);
    EXPECT_THAT(take_contacts(),
                ElementsAre("Floor.collision_enter(Crate)", "Crate.collision_enter(Floor)"));
}

INSTANTIATE_TEST_SUITE_P(
    Floor, AColliderThatLeaves,
    ::testing::Values(
        Gone{"disabled", [](host::Runtime&, Collider& f) { f.set_enabled(false); },
             [](Collider& f) { f.set_enabled(true); }},
        Gone{"deactivated", [](host::Runtime&, Collider& f) { f.object().set_active(false); },
             [](Collider& f) { f.object().set_active(true); }},
        Gone{"destroyed", [](host::Runtime& rt, Collider& f) { rt.destroy(f.object()); }, nullptr},
        Gone{"collider_destroyed", [](host::Runtime& rt, Collider& f) { rt.destroy(f); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, ADisabledBodyLeavesItsCollidersStatic) {
    RigidBody& b = body("Crate", {0, 2, 0});
    steps(5);
    const Vec3 stopped = at(b);
    b.set_enabled(false);
    steps(10);
    EXPECT_EQ(at(b), stopped);
    // Disabling the body takes away the motion, not the collider: the crate hangs where it was and
    // can still be touched.
    EXPECT_TRUE(physics.simulates(*b.object().get_component<Collider>()));
    b.set_enabled(true);
    steps(1);
    EXPECT_LT(at(b).y, stopped.y);
}

// ---- contacts ----

TEST_F(Physics, ABodyThatLandsHearsOneEnterThenStaysUntilItIsLifted) {
    floor().object().add_component<Probe>();
    // The crate's underside starts 1 m up and lands after about 0.45 s, some 23 of the 60 steps.
    // The rest gives a bounce the chance to show up as a second enter, which the Times(1) checks
    // would catch.
    RigidBody& b = body("Crate", {0, 1.5f, 0});
    b.object().add_component<Probe>();
    steps(60);
    const Lines landed = take();
    EXPECT_THAT(host_test::Lines(landed.begin(), landed.end()),
                ::testing::Contains("Crate.collision_enter(Floor)").Times(1));
    EXPECT_THAT(landed, ::testing::Contains("Floor.collision_enter(Crate)").Times(1));
    // Resting: one stay for each side every step, no exit and enter again.
    steps(50);
    Lines rest = take();
    // An exact count: a contact that flickered for a single step while the crate rests would leave
    // fewer than 50 stays.
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "Crate.collision_stay(Floor)"), 50);
    EXPECT_THAT(rest, ::testing::Not(::testing::Contains("Crate.collision_exit(Floor)")));
    b.object().transform().set_position({0, 5, 0});
    steps(1);
    EXPECT_THAT(take_contacts(),
                ElementsAre("Floor.collision_exit(Crate)", "Crate.collision_exit(Floor)"));
}

// How a collider takes part: fixed has no rigid body at all, the other two have one and differ in
// is_kinematic.
enum class Kind { fixed, kinematic, dynamic };

struct Meeting {
    const char* name;
    Kind first, second;
    bool second_is_trigger;
    Lines told;  // what the first hears in the first step
};

void PrintTo(const Meeting& c, std::ostream* os) {
    *os << c.name;
}

class WhoIsTold : public Physics, public ::testing::WithParamInterface<Meeting> {
protected:
    Collider& made(const std::string& name, Kind kind, Vec3 at) {
        Collider& c = solid(name, at);
        c.object().add_component<Probe>();
        // A fixed collider must not get a body, not even a disabled one, since having none is what
        // the static cases are about.
        if (kind != Kind::fixed)
            c.object().add_component<RigidBody>().is_kinematic = kind == Kind::kinematic;
        return c;
    }
};

TEST_P(WhoIsTold, WhenTwoCollidersOverlap) {
    // Something dynamic makes solid colliders touch; a trigger is met by anything with a body.
    const Meeting& c = GetParam();
    // Without gravity the pair stays as placed. Two 1 m boxes whose middles are 0.5 m apart
    // overlap by half their width, so contact depends on their kinds and not on the geometry.
    physics.set_gravity({});
    made("A", c.first, {0, 0, 0});
    made("B", c.second, {0.5f, 0, 0}).is_trigger = c.second_is_trigger;
    steps(1);
    Lines heard;
    // rfind with position 0 can match just at the start of the line, so this keeps what A heard
    // and drops B's lines, even though those mention A in brackets.
    for (const auto& l : take_contacts())
        if (l.rfind("A.", 0) == 0) heard.push_back(l);
    EXPECT_EQ(heard, c.told);
}

// Two rules meet here. A solid pair is told when at least one side is dynamic, so kinematic
// against static gives nothing. A pair with a trigger is told as soon as one side has a body of
// either kind, so two static colliders stay silent even then.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WhoIsTold,
    ::testing::Values(
        Meeting{"static_and_static", Kind::fixed, Kind::fixed, false, {}},
        Meeting{"static_and_static_trigger", Kind::fixed, Kind::fixed, true, {}},
        Meeting{"kinematic_and_static", Kind::kinematic, Kind::fixed, false, {}},
        Meeting{"kinematic_and_kinematic", Kind::kinematic, Kind::kinematic, false, {}},
        Meeting{"kinematic_and_static_trigger", Kind::kinematic, Kind::fixed, true, {"A.enter(B)"}},
        Meeting{"kinematic_and_kinematic_trigger",
                Kind::kinematic,
                Kind::kinematic,
                true,
                {"A.enter(B)"}},
        Meeting{"dynamic_and_static", Kind::dynamic, Kind::fixed, false, {"A.collision_enter(B)"}},
        Meeting{"dynamic_and_kinematic",
                Kind::dynamic,
                Kind::kinematic,
                false,
                {"A.collision_enter(B)"}},
        Meeting{"dynamic_and_static_trigger", Kind::dynamic, Kind::fixed, true, {"A.enter(B)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, ATriggerOnAFallingBodyRidesWithItAndMeetsStaticTriggers) {
    Collider& zone = solid("Zone", {0, -5, 0}, Collider::Shape::box, {4, 1, 4});
    zone.is_trigger = true;
    zone.object().add_component<Probe>();
    RigidBody& b = body("Bucket", {0, 0, 0});
    Collider& sensor = b.object().add_component<Collider>();
    sensor.is_trigger = true;
    sensor.shape = Collider::Shape::sphere;
    sensor.size = {1.5f, 1.5f, 1.5f};
    b.object().add_component<Probe>();
    // In 1.2 s the bucket falls about 7.2 m. The sensor has a radius of 0.75, so its top is then
    // near -6.4, clear of the zone's underside at -5.5, and the exit has been told as well as the
    // enter.
    steps(60);  // falls 5 m within about 1 s, and through the zone
    const Lines seen = take_contacts();
    EXPECT_THAT(seen, ::testing::Contains("Zone.enter(Bucket)").Times(1));
    EXPECT_THAT(seen, ::testing::Contains("Zone.exit(Bucket)").Times(1));
    EXPECT_THAT(seen, ::testing::Contains("Bucket.enter(Zone)").Times(1));
    // The sensor surrounds the middle of the bucket's own box the whole time, and that overlap
    // must not be reported.
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains("Bucket.enter(Bucket)")));
}

TEST_F(Physics, ATriggerOnAChildOfABodyRidesWithItAndNeverMeetsItsCarrier) {
    // The player's own trigger sits on a child object, as in the house: it must follow the
    // walking body, meet the static volumes it walks into, and not touch the body itself.
    floor();
    Collider& spot = solid("Spot", {3, 1, 0}, Collider::Shape::box, {1, 2, 1});
    spot.is_trigger = true;
    spot.object().add_component<Probe>();
    RigidBody& b = body("Walker", {0, 1, 0});
    b.constraints = {RigidBody::Freeze::rotation};
    Collider& sensor = solid("Sensor", {}, Collider::Shape::box, {1.2f, 1.2f, 1.2f}, &b.object());
    sensor.is_trigger = true;
    sensor.object().add_component<Probe>();
    // Ten steps drop the walker by about 0.22 m, which leaves the sensor's underside near y =
    // 0.18, still above the floor. The spot is out of reach too, so a line naming the sensor could
    // come only from its own carrier.
    steps(10);
    EXPECT_THAT(take_contacts(),
                ::testing::Not(::testing::Contains(::testing::HasSubstr("Sensor"))));
    for (int i = 0; i < 100 && at(b).x < 3; ++i) {
        // Set again before each step, so that friction on the floor cannot slow the walk. At 0.04
        // m a step the 3 m take about 75 steps, and the limit of 100 ends the loop if the walker
        // gets stuck.
        b.set_velocity({2, 0, 0});
        steps(1);
    }
    const Lines seen = take_contacts();
    EXPECT_THAT(seen, ::testing::Contains("Spot.enter(Sensor)").Times(1));
    EXPECT_THAT(seen, ::testing::Contains("Sensor.enter(Spot)").Times(1));
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains("Sensor.enter(Walker)")));
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains("Walker.enter(Sensor)")));
    EXPECT_EQ(errors(), 0);
}

/// A dumbbell: two 1 m boxes 2 m apart along x, one body, 2 m up.
struct Dumbbell {
    // References to components that the runtime owns, so a Dumbbell must not be used after its
    // object is destroyed. The order of the members matters: left is looked up while the body's
    // object has one collider, and right is added after that.
    RigidBody& body;
    Collider& left;
    Collider& right;

    explicit Dumbbell(RigidBody& b)
        : body(b),
          left(*b.object().get_component<Collider>()),
          right(b.object().add_component<Collider>()) {
        // The boxes reach from -1.5 to -0.5 and from 0.5 to 1.5, with nothing under the object's
        // origin. The body can stay level only if both of them carry it.
        left.center = {-1, 0, 0};
        right.center = {1, 0, 0};
    }
    /// Which of its colliders touch something after the last step.
    [[nodiscard]] std::set<const Collider*> touching(host::BulletWorld& physics) const {
        // Asks the world directly instead of reading the trace, because hooks name objects and
        // both colliders belong to the same one.
        std::vector<host::ContactPair> pairs;
        physics.overlaps(pairs);
        std::set<const Collider*> out;
        // Takes whichever side of the pair is one of the two colliders, trying the first side and
        // falling back to the second. That holds as long as each pair in the world involves the
        // dumbbell, as in scenes with nothing but a floor beside it.
        for (const auto& p : pairs)
            out.insert(p.a.get() == &left || p.a.get() == &right ? p.a.get() : p.b.get());
        return out;
    }
};

TEST_F(Physics, ABodyOfTwoCollidersRestsOnBothAndNamesEachInItsContacts) {
    floor();
    const Dumbbell d(body("Dumbbell", {0, 2, 0}));
    d.body.object().add_component<Probe>();
    steps(150);
    EXPECT_NEAR(at(d.body).y, 0.5f, 0.02f);
    // The w of a unit quaternion is the cosine of half the turn, so a value near 1 means the body
    // has hardly tilted.
    EXPECT_NEAR(d.body.object().transform().rotation().w, 1, 1e-3f) << "level on both";
    EXPECT_EQ(d.touching(physics), (std::set<const Collider*>{&d.left, &d.right}));
}

TEST_F(Physics, AnItemPutAwayInsideAVolumeAndBroughtBackEntersItOnceMore) {
    Collider& sink = solid("Sink", {0, 1, 0}, Collider::Shape::box, {1, 1, 1});
    sink.is_trigger = true;
    sink.object().add_component<Probe>();
    Collider& cup = solid("Cup", {0, 1, 0}, Collider::Shape::sphere, {0.2f, 0.2f, 0.2f});
    cup.object().add_component<RigidBody>().is_kinematic = true;
    steps(3);
    EXPECT_THAT(take_contacts(), ElementsAre("Sink.enter(Cup)"));
    // No step runs between this and the check below: the exit is told from within set_active. The
    // steps after it must then bring neither a second exit nor a new enter.
    cup.object().set_active(false);
    EXPECT_THAT(take_contacts(), ElementsAre("Sink.exit(Cup)")) << "at once";
    steps(3);
    EXPECT_THAT(take_contacts(), IsEmpty()) << "gone from the world";
    cup.object().set_active(true);
    steps(3);
    EXPECT_THAT(take_contacts(), ElementsAre("Sink.enter(Cup)"));
}

// ---- changes made while it runs ----

struct Change {
    const char* name;
    std::function<void(Object& shelf, Collider& box)> make;
    // At x = 0.45 the ray is still inside the 0.5 m half width of the box but near its edge, which
    // is what lets it tell a sphere from a box.
    float top;  // where a ray straight down at x = 0.45 meets it afterwards; NaN: it does not
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

class AChangedCollider : public Physics, public ::testing::WithParamInterface<Change> {};

TEST_P(AChangedCollider, IsBuiltAgainAtTheNextStep) {
    // A static 1 m box whose top is at 0.5, on a shelf object at the origin.
    Object& shelf = rt.create_object("Shelf");
    Collider& box = solid("Box", {}, Collider::Shape::box, {1, 1, 1}, &shelf);
    // Measures the collider from outside, through a ray, so it sees the shape the world really
    // uses and not the fields of the component. No hit is turned into NaN.
    auto top = [&]() {
        host::RayHit hit;
        return physics.ray_cast({0.45f, 10, 0}, {0.45f, -10, 0}, nullptr, hit)
                   ? hit.point.y
                   : std::numeric_limits<float>::quiet_NaN();
    };
    steps(2);
    // Checks the unchanged box first, so a later difference is known to come from the change.
    ASSERT_NEAR(top(), 0.5f, 1e-3f);
    GetParam().make(shelf, box);
    steps(1);
    auto expect_top = [&]() {
        // NaN is not equal to itself, so the case without a hit needs isnan on both sides in place
        // of a comparison.
        if (std::isnan(GetParam().top)) {
            EXPECT_TRUE(std::isnan(top()));
        } else {
            EXPECT_NEAR(top(), GetParam().top, 1e-3f);
        }
    };
    expect_top();
    EXPECT_EQ(errors(), 0);
    // More steps with nothing changed: the rebuilt collider must neither fall back to its old form
    // nor be altered a second time.
    steps(3);  // and stays as it is now
    expect_top();
}

// Some changes touch the collider, others its object or an ancestor, and the world has to notice
// them all with no call that announces them. For instance a size of 3 and a scale of 3 both put
// the top at 3 / 2 = 1.5.
INSTANTIATE_TEST_SUITE_P(
    Box, AChangedCollider,
    ::testing::Values(Change{"size",
                             [](Object&, Collider& c) {
                                 c.size = {1, 3, 1};
                             },
                             1.5f},
                      Change{"center",
                             [](Object&, Collider& c) {
                                 c.center = {0, 1, 0};
                             },
                             1.5f},
                      // A sphere of the same size is lower at the edge: sqrt(0.5² - 0.45²).
                      Change{"shape",
                             [](Object&, Collider& c) { c.shape = Collider::Shape::sphere; },
                             0.2179449f},
                      Change{"trigger", [](Object&, Collider& c) { c.is_trigger = true; },
                             std::numeric_limits<float>::quiet_NaN()},
                      Change{"own_scale",
                             [](Object&, Collider& c) {
                                 c.object().transform().set_local_scale({1, 3, 1});
                             },
                             1.5f},
                      Change{"parents_scale",
                             [](Object& shelf, Collider&) {
                                 shelf.transform().set_local_scale({1, 3, 1});
                             },
                             1.5f},
                      Change{"parent_moved",
                             [](Object& shelf, Collider&) {
                                 // The box itself is not touched. Its world height follows from
                                 // the shelf: 2 + 0.5 = 2.5.
                                 shelf.transform().set_local_position({0, 2, 0});
                             },
                             2.5f},
                      Change{"moved_under_another_parent",
                             [](Object&, Collider& c) {
                                 Object& high = c.runtime().create_object("High");
                                 high.transform().set_local_position({0, 4, 0});
                                 // With false the box keeps its local position of zero and so
                                 // jumps up to its new parent: 4 + 0.5 = 4.5. Had its world
                                 // position been kept, the top would still be at 0.5.
                                 c.object().set_parent(&high, false);
                             },
                             4.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, TheFirstLiveBodyOfAnObjectIsTheOneThatCounts) {
    floor();
    RigidBody& falls = body("Crate", {0, 3, 0});
    // A second body on the same object. Both share one transform, so at(falls) and at(holds) read
    // the same position, and whether it changes tells which body is in charge.
    RigidBody& holds = falls.object().add_component<RigidBody>();
    holds.is_kinematic = true;
    steps(5);
    EXPECT_LT(at(falls).y, 3.0f) << "the first one, dynamic";
    // The choice passes over disabled bodies: the kinematic one takes over now, and gives way
    // again when the first is enabled, because order counts and not who was last in use.
    falls.set_enabled(false);
    const Vec3 held = at(falls);
    steps(5);
    EXPECT_EQ(at(falls), held) << "the kinematic one now";
    falls.set_enabled(true);
    steps(5);
    EXPECT_LT(at(falls).y, held.y) << "the first one again";
    rt.destroy(falls);
    // The destruction takes effect at the end of this frame, so the falling body may still move
    // the object during it. The position to compare with is read afterwards.
    steps(1);
    const Vec3 kept = at(holds);
    steps(5);
    EXPECT_EQ(at(holds), kept) << "the kinematic one once the first is gone";
    holds.object().add_component<RigidBody>();  // after it: the kinematic one stays first
    steps(5);
    EXPECT_EQ(at(holds), kept);
}

TEST_F(Physics, ABodyAddedToStaticCollidersMakesThemFallAndOneRemovedLeavesThemStatic) {
    floor();
    Collider& c = solid("Crate", {0, 3, 0});
    steps(5);
    // Without a body the collider is static and gravity does not touch it, hence the exact
    // comparison.
    EXPECT_EQ(c.object().transform().position().y, 3.0f);
    RigidBody& b = c.object().add_component<RigidBody>();
    steps(5);
    EXPECT_LT(at(b).y, 3.0f);
    rt.destroy(b);
    // One frame to let the destruction happen. The crate then has to stay in mid-air where that
    // frame left it, with its collider still in the simulation.
    steps(1);
    const Vec3 stopped = c.object().transform().position();
    steps(5);
    EXPECT_EQ(c.object().transform().position(), stopped);
    EXPECT_TRUE(physics.simulates(c));
}

TEST_F(Physics, AnObjectsCollidersInOrderMakeItsBodyAsTheyComeAndGo) {
    floor();
    const Dumbbell d(body("Dumbbell", {0, 2, 0}));
    // With one box taken away the other carries the body off its middle, and a body free to turn
    // would tip over.
    d.body.freeze(RigidBody::Freeze::rotation);
    steps(100);
    ASSERT_NEAR(at(d.body).y, 0.5f, 0.02f);
    EXPECT_EQ(d.touching(physics), (std::set<const Collider*>{&d.left, &d.right}));
    d.left.set_enabled(false);
    steps(2);
    EXPECT_FALSE(physics.simulates(d.left));
    // The remaining collider has to be named correctly after the first in the list has gone. If
    // contacts were traced back by a stale position in that list, the wrong one would appear here.
    EXPECT_EQ(d.touching(physics), (std::set<const Collider*>{&d.right}));
    d.left.set_enabled(true);
    steps(2);
    EXPECT_TRUE(physics.simulates(d.left));
    EXPECT_EQ(d.touching(physics), (std::set<const Collider*>{&d.left, &d.right}));
    EXPECT_NEAR(at(d.body).x, 0, 1e-3f) << "each collider back where it belongs";
}

TEST_F(Physics, CollidersRideWhicheverBodyIsAboveThem) {
    // Static colliders follow their transforms too, but only what moves meets a static trigger:
    // the zones tell whether the basket rides a body. And it never meets the body it rides.
    using ::testing::UnorderedElementsAre;
    floor();
    auto zone = [&](const char* name, Vec3 at) {
        Collider& z = solid(name, at);
        z.is_trigger = true;
        z.object().add_component<Probe>();
    };
    // The low zone fills y from 0 to 1 around x = 3, and the high one y from 1.5 to 2.5 around x =
    // 10. The wagon's top is at 1, so the wagon itself does not reach the high zone.
    zone("Low", {3, 0.5f, 0});
    zone("High", {10, 2, 0});
    RigidBody& wagon = body("Wagon", {10, 0.5f, 0});
    wagon.freeze(RigidBody::Freeze::rotation);
    // A basket hanging beside a cart that has no body yet: static, above the low zone.
    Collider& cart = solid("Cart", {0, 5, 0});
    // The basket's world position is {3, 5, 0}. When the cart comes down from 5 to 0.5, the basket
    // comes down to 0.5 as well, in the middle of the low zone.
    Collider& basket = solid("Basket", {3, 0, 0}, Collider::Shape::box, {1, 1, 1}, &cart.object());
    basket.object().add_component<Probe>();
    steps(5);
    EXPECT_THAT(take_contacts(), IsEmpty());
    // The cart gets a body: it falls to the floor and the basket rides along into the zone.
    RigidBody& carrier = cart.object().add_component<RigidBody>();
    carrier.freeze(RigidBody::Freeze::rotation);
    steps(150);
    EXPECT_NEAR(at(carrier).y, 0.5f, 0.02f);
    EXPECT_THAT(take_contacts(), UnorderedElementsAre("Low.enter(Basket)", "Basket.enter(Low)"));
    // Built again as kinematic and back: the basket still never meets the cart it rides on.
    carrier.is_kinematic = true;
    // Both changes of kind happen while the basket is in the low zone, and the check after them
    // expects no lines: building the body again must not end and restart contacts that go on.
    steps(2);
    carrier.is_kinematic = false;
    steps(50);
    EXPECT_NEAR(at(carrier).x, 0, 1e-4f) << "not pushed by its own basket";
    EXPECT_THAT(take_contacts(), IsEmpty());
    // Moved under the wagon, sunk 0.2 m into it, it rides the wagon instead: into the high
    // zone, and not against the wagon.
    basket.object().set_parent(&wagon.object(), false);
    // This puts the basket at 0.5 + 0.8 = 1.3, so it fills y from 0.8 to 1.8. It dips 0.2 m into
    // the wagon and 0.3 m into the high zone. If the two were to collide, the wagon would be
    // pushed, which the position checks below would show.
    basket.object().transform().set_local_position({0, 0.8f, 0});
    steps(5);
    EXPECT_THAT(take_contacts(), UnorderedElementsAre("Low.exit(Basket)", "Basket.exit(Low)",
                                                      "High.enter(Basket)", "Basket.enter(High)"));
    EXPECT_NEAR(at(wagon).x, 10, 1e-4f);
    EXPECT_NEAR(at(wagon).y, 0.5f, 0.02f);
    // The wagon's body goes: the basket is static again and leaves the zone's notice.
    rt.destroy(wagon);
    // The wagon's body goes at the end of the first of these frames. After that the basket and the
    // zone are both static, and such a pair has no contact, so the exits come although nothing has
    // moved.
    steps(2);
    EXPECT_THAT(take_contacts(), UnorderedElementsAre("High.exit(Basket)", "Basket.exit(High)"));
    EXPECT_NEAR(at(carrier).y, 0.5f, 0.02f) << "the cart is left as it was";
    EXPECT_EQ(errors(), 0);
}

// ---- bad values ----

TEST_F(Physics, ACollidersSizeOfNothingLeavesItOutWithAnErrorNamingTheObject) {
    struct Case {
        Vec3 size, scale;
        const char* error;
    };
    // The first two have a bad size of their own. In the third the size is fine, but the parent's
    // scale of 0 in y flattens it, and the message has to blame the scale.
    const Case cases[] = {
        {{0, 1, 1}, {1, 1, 1}, "size must be more than 0 m in every axis, found [0, 1, 1]"},
        {{1, -2, 1}, {1, 1, 1}, "found [1, -2, 1]"},
        {{1, 1, 1}, {1, 0, 1}, "its object's scale [1, 0, 1] leaves it no size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Each case starts with an empty log, so the count of exactly one error belongs to it
        // alone.
        rt.log().clear();
        Object& shelf = rt.create_object("Shelf");
        shelf.transform().set_local_scale(c.scale);
        Collider& col = solid("Cup", {}, Collider::Shape::box, c.size, &shelf);
        col.object().add_component<RigidBody>();
        // Two steps, so that an error repeated at each step would be counted twice.
        steps(2);
        EXPECT_FALSE(physics.simulates(col));
        EXPECT_TRUE(logged_error_containing(std::string("Shelf/Cup [Collider] size: ")));
        EXPECT_TRUE(logged_error_containing(c.error));
        EXPECT_EQ(errors(), 1) << "once, not every step";
        // Takes the cup away with its parent, and the step completes it. A cup left over would
        // still be in the scene when the next case builds objects with the same names.
        rt.destroy(shelf);
        steps(1);
    }
}

TEST_F(Physics, ABodysMassOfNothingLeavesItsCollidersStatic) {
    RigidBody& b = body("Anvil", {0, 2, 0});
    b.mass = -3;
    steps(10);
    EXPECT_EQ(at(b).y, 2.0f);
    EXPECT_TRUE(logged_error_containing(
        "Anvil [RigidBody] mass: a rigid body's mass must be more than 0 kg, found -3"));
    EXPECT_EQ(errors(), 1);
    // A different bad value is a new mistake and is reported again, although the body was already
    // left out for the old one.
    b.mass = 0;
    steps(1);
    EXPECT_TRUE(logged_error_containing("found 0"));
    // A usable mass brings the body back without enabling it again or adding a new one.
    b.mass = 5;  // usable again
    steps(10);
    EXPECT_LT(at(b).y, 2.0f);
}

// ---- determinism ----

/// A pile of crates tumbling onto a floor and each other, then every number of it.
std::vector<std::uint32_t> tumble() {
    // The world is declared before the runtime that uses it, so it is destroyed after it. Both are
    // local, so each call starts from nothing.
    host::BulletWorld world;
    host::Runtime rt(host_test::with_physics(world));
    Object& f = rt.create_object("Floor");
    f.transform().set_local_position({0, -0.5f, 0});
    f.add_component<Collider>().size = {20, 1, 20};
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 24; ++i) {
        Object& o = rt.create_object("Crate" + std::to_string(i));
        // The sideways offsets repeat every three and every two crates, so neighbours are never
        // straight above each other and the pile topples. The heights run from 1 to 1 + 1.1 x 23 =
        // 26.3, with a gap between crates at the start.
        o.transform().set_local_position(
            {0.3f * static_cast<float>(i % 3), 1 + 1.1f * static_cast<float>(i), 0.2f * (i % 2)});
        o.transform().set_local_rotation(Quat::euler(10.0f * i, 7.0f * i, 0));
        auto& c = o.add_component<Collider>();
        // Each fourth one, from i = 3 on, is a sphere, which makes 6 of the 24. The different
        // shapes and the masses of 1, 1.5 and 2 bring more of the contact handling into the
        // result.
        c.shape = i % 4 == 3 ? Collider::Shape::sphere : Collider::Shape::box;
        auto& b = o.add_component<RigidBody>();
        b.mass = 1 + 0.5f * static_cast<float>(i % 3);
        bodies.push_back(&b);
    }
    for (int i = 0; i < 200; ++i)
        rt.step(kStep);
    // Nine numbers for each of the 24 bodies, 216 in all, in the order the bodies were made. They
    // are kept as bit patterns, so that a difference in the last digit counts and even 0 and -0
    // are told apart.
    std::vector<std::uint32_t> bits;
    for (RigidBody* b : bodies) {
        const Vec3 p = b->object().transform().position();
        const Quat q = b->object().transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, b->velocity().x, b->velocity().y})
            bits.push_back(std::bit_cast<std::uint32_t>(f));
    }
    return bits;
}

// Both runs share one process, so this also catches state that survives from one world into the
// next, and orders that depend on where objects lie in memory.
TEST(PhysicsDeterminism, TwoRunsGiveTheSameNumbersBitForBit) {
    const auto first = tumble();
    const auto second = tumble();
    EXPECT_EQ(first, second);
}

}  // namespace

namespace {

using host_test::fingerprint;

// The figure also depends on tumble() itself: changing its scene, the number of steps, or which
// values it collects and in what order gives another one, with no fault in the physics.
TEST(PhysicsDeterminism, EveryBuildOfTheGameGivesTheSameNumbers) {
    // Debug, release and sanitizer builds all run on the one Bullet library of the system: the
    // pile comes to rest in exactly the same place in each. The figure belongs to the Bullet
    // release that scripts/setup.sh installs; after an upgrade of it, take the new one from a
    // debug build and see that release and asan agree.
    EXPECT_EQ(fingerprint(tumble()), 417868040832283666u);
}

}  // namespace
