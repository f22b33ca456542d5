// The door and obstacle movers: the obstacle's slide with its one extra step past each limit and
// its spin, the door's quarter turn, the popup gate and real time, what happens without the axis
// objects the flags drive (skipped at run time, reported by the level check), and the physics
// world following what they move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "core/Game_Manager.hpp"
#include "host/level/build_list.hpp"
#include "host/physics/bullet_world.hpp"
#include "tests/host_probes.hpp"
#include "tests/level_snippets.hpp"
#include "world/DoorController.hpp"
#include "world/ObstacleController.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::FloatNear;

// ---- the transform's moves and turns ----

struct TurnCase {
    const char* name;
    host::Space space;
    host::Vec3 offset;    // given to translate
    host::Vec3 degrees;   // given to rotate
    host::Vec3 position;  // world position after the move
    host::Vec3 euler;     // local Euler angles after the turn
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class TransformMoves : public ::testing::TestWithParam<TurnCase> {};

// A child turned a quarter about y under a parent turned a quarter about z: its own axes, the
// world's and its parent's all differ.
TEST_P(TransformMoves, TranslateAndRotateInWorldOrOwnAxes) {
    auto rt = app::make_game_runtime();
    host::Object& parent = rt->create_object("Parent");
    parent.transform().set_local_rotation(host::Quat::euler(0, 0, 90));
    // In the "world" case a move of one world unit is only half a unit in the parent's scaled
    // axes, so the child's local position has to become (0, -0.5, 0) for its world position to
    // read (1, 0, 0).
    parent.transform().set_local_scale({2, 2, 2});
    host::Object& child = rt->create_object("Child", &parent);
    child.transform().set_local_rotation(host::Quat::euler(0, 90, 0));
    const TurnCase& c = GetParam();
    // The move comes before the turn, so a self-space offset is read along the axes the child
    // started with. The other way round, the "self" case would slide along an x axis already
    // turned by 30 degrees more.
    child.transform().translate(c.offset, c.space);
    child.transform().rotate(c.degrees, c.space);
    const host::Vec3 p = child.transform().position();
    EXPECT_THAT(std::vector<float>({p.x, p.y, p.z}),
                ElementsAre(FloatNear(c.position.x, 1e-5f), FloatNear(c.position.y, 1e-5f),
                            FloatNear(c.position.z, 1e-5f)));
    // These are local angles, while the position above is in world space. In the "self" case the
    // child's own quarter turn and the 30 degrees add up to 120 about y, with the parent's turn
    // left out.
    const host::Vec3 e = child.transform().local_rotation().euler_angles();
    EXPECT_THAT(std::vector<float>({e.x, e.y, e.z}),
                ElementsAre(FloatNear(c.euler.x, 1e-3f), FloatNear(c.euler.y, 1e-3f),
                            FloatNear(c.euler.z, 1e-3f)));
}

INSTANTIATE_TEST_SUITE_P(
    Transform, TransformMoves,
    ::testing::Values(
        // Own x is the world's -z here (the y turn takes x to -z, the parent's z turn leaves it),
        // and the parent's scale does not stretch the move.
        TurnCase{"self", host::Space::self, {1, 0, 0}, {0, 30, 0}, {0, 0, -1}, {0, 120, 0}},
        TurnCase{"world", host::Space::world, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 90, 0}},
        // A quarter turn back about the world's z undoes the parent's: the child ends turned a
        // quarter about the world's y, which in its parent's axes reads as straight up.
        TurnCase{
            "world_turn", host::Space::world, {0, 0, 0}, {0, 0, -90}, {0, 0, 0}, {90, 90, 0}}));

TEST(QuatEuler, AnglesReadBackInZeroTo360) {
    // Different triples of angles can name one rotation, so the angles read back are turned into a
    // quaternion again and compared as a rotation, not number by number.
    for (const host::Vec3 e : {host::Vec3{10, 20, 30}, host::Vec3{350, 200, 5},
                               host::Vec3{0, 359.5f, 0}, host::Vec3{80, 0, 300}}) {
        const host::Vec3 back = host::Quat::euler(e.x, e.y, e.z).euler_angles();
        const host::Quat again = host::Quat::euler(back.x, back.y, back.z);
        const host::Quat q = host::Quat::euler(e.x, e.y, e.z);
        // The same rotation (a quaternion and its negation are one rotation).
        const float dot = q.x * again.x + q.y * again.y + q.z * again.z + q.w * again.w;
        // Two unit quaternions describe the same rotation when their dot product is 1 or -1.
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            // The upper end is excluded: a full turn has to read as 0, and 359.5 must not come
            // back as -0.5.
            EXPECT_LT(a, 360.0f);
        }
    }
    EXPECT_EQ(host::Quat{}.euler_angles(), (host::Vec3{0, 0, 0}));
}

// ---- the movers ----

class Movers : public ::testing::Test {
protected:
    // Puts the mover on an object of its own and gives it the one axis object for x, y and z, so
    // whichever flag a test sets, the effect is read from the same place. The movement flags,
    // limits and speed are left for the test to set.
    template <class M>
    M& mover(host::Object& axis) {
        auto& m = rt->create_object("Mover").add_component<M>();
        m.IsMovable = true;
        m.X_Axis = m.Y_Axis = m.Z_Axis = &axis;
        return m;
    }
    [[nodiscard]] float x() const { return axis->transform().local_position().x; }
    // Reads in 0 to 360, so a door turned back past its start would show just under 360 and not a
    // negative angle.
    [[nodiscard]] float yaw() const { return axis->transform().local_rotation().euler_angles().y; }

    // Must stay above axis, whose initialiser creates an object in this runtime.
    std::unique_ptr<host::Runtime> rt = app::make_game_runtime();
    host::Object* axis = &rt->create_object("Axis");
};

TEST_F(Movers, ObstacleSlidesOneStepPastEachLimitAndTurnsBack) {
    auto& o = mover<ObstacleController>(*axis);
    o.Mx = true;
    o.Max = 2;
    o.Speed = 1;
    std::vector<float> xs;
    // Twenty-two ticks of 0.5 cover the way out, both turning points and the way back through the
    // start. Arriving at 2 does not turn it round yet; it goes on to 2.5 and comes back on the
    // tick after. Steps of 0.5 are exact in binary, so the list can be compared without a
    // tolerance.
    for (int i = 0; i < 22; ++i) {
        rt->step(0.5);
        xs.push_back(x());
    }
    EXPECT_THAT(xs,
                ElementsAreArray<float>({0.5, 1,    1.5, 2,    2.5, 2,    1.5, 1,    0.5, 0,   -0.5,
                                         -1,  -1.5, -2,  -2.5, -2,  -1.5, -1,  -0.5, 0,   0.5, 1}));
    EXPECT_EQ(o.Tranx.get(), axis);
}

TEST_F(Movers, TheFirstSlideFlagWinsAndClearsTheOthersForGood) {
    auto& o = mover<ObstacleController>(*axis);
    o.Mx = o.My = true;
    o.Max = 5;
    o.Speed = 1;
    rt->step(0.5);
    EXPECT_TRUE(o.Mx);
    EXPECT_FALSE(o.My);
    // The second step would show a slide along y if My had only been passed over and not cleared.
    // Two ticks of 0.5 at speed 1 make one unit along x.
    rt->step(0.5);
    EXPECT_EQ(axis->transform().local_position(), (host::Vec3{1, 0, 0}));
    // The record holds the speed per second, not the half unit moved in the last tick.
    EXPECT_EQ(o.moveUnitsPerSecond.value, (host::Vec3{1, 0, 0}));
}

TEST_F(Movers, ObstacleSpinsWithoutLimitTheWayToggleSays) {
    auto& o = mover<ObstacleController>(*axis);
    o.Ry = true;
    o.Speed = 90;
    for (int i = 0; i < 3; ++i)
        rt->step(1);
    EXPECT_NEAR(yaw(), 270, 1e-3);
    EXPECT_EQ(o.rotateDegreesPerSecond.value, (host::Vec3{0, 90, 0}));
    o.Toggle = true;
    // One second the other way at 90 degrees per second: 270 - 90 = 180.
    rt->step(1);
    EXPECT_NEAR(yaw(), 180, 1e-3);
    EXPECT_EQ(o.rotateDegreesPerSecond.value, (host::Vec3{0, -90, 0}));
}

TEST_F(Movers, WithNoFlagSetNothingMovesAndTheRecordsAreCleared) {
    auto& o = mover<ObstacleController>(*axis);
    // Filled in beforehand, so that finding them empty shows the tick cleared them and not merely
    // that nothing wrote to them.
    o.moveUnitsPerSecond.value = {1, 1, 1};
    o.Tranx = axis;
    rt->step(1);
    EXPECT_EQ(o.moveUnitsPerSecond.value, (host::Vec3{}));
    EXPECT_FALSE(o.Tranx);
    EXPECT_EQ(axis->transform().local_position(), (host::Vec3{}));
}

struct DoorCase {
    // Compared with the y part of the quaternion, which is the sine of half the angle: 0.7071 is
    // sin 45 and so a 90 degree turn, 0.5 is sin 30 and so 60 degrees.
    float max_rot;
    float degrees;  // where it stops
};

// Takes both bases, so the parameterised test can use the fixture's mover and yaw.
class DoorLimits : public Movers, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorLimits, DoorTurnsUntilTheQuaternionReachesMaxRotAndStays) {
    auto& d = mover<DoorController>(*axis);
    d.Ry = true;
    d.Max_Rot = GetParam().max_rot;
    d.Speed = 90;
    // Each tick turns 90 * 0.02 = 1.8 degrees, so 200 ticks would make a full circle if the limit
    // did not stop the door.
    for (int i = 0; i < 200; ++i)
        rt->step(0.02);
    // The door stops on the tick that reaches the limit, so it can overshoot by up to one step:
    // for 60 degrees, 34 ticks of 1.8 end at 61.2.
    EXPECT_NEAR(yaw(), GetParam().degrees, 1.8 + 1e-3);
    EXPECT_GE(axis->transform().local_rotation().y, GetParam().max_rot);
    const host::Quat stopped = axis->transform().local_rotation();
    rt->step(0.02);
    // Compared exactly: once stopped, the door must neither creep on nor swing back.
    EXPECT_EQ(axis->transform().local_rotation(), stopped);
}

INSTANTIATE_TEST_SUITE_P(Movers, DoorLimits,
                         ::testing::Values(DoorCase{0.7071f, 90}, DoorCase{0.5f, 60}));

TEST_F(Movers, DoorSlideFlagsMoveNothingButFlipStateWhichStopsTheTurn) {
    auto& d = mover<DoorController>(*axis);
    // The slide and the turn are both asked for, to show how the slide flag interferes with the
    // turn.
    d.Mx = d.Ry = true;
    d.Max_Pos = 1;
    d.Max_Rot = 0.7071f;
    d.Speed = 10;
    axis->transform().set_local_position({1, 0, 0});  // at the limit already
    rt->step(1);
    EXPECT_TRUE(d.State);
    EXPECT_EQ(axis->transform().local_position(), (host::Vec3{1, 0, 0}));
    EXPECT_EQ(axis->transform().local_rotation(), host::Quat{});
    // The recorded speed is already reversed by State, even though the rotation has not changed.
    EXPECT_EQ(d.rotateDegreesPerSecond.value, (host::Vec3{0, -10, 0}));
}

TEST_F(Movers, NothingMovesWhilePopupIsOpenAndRealTimeCatchesUpAfter) {
    auto& o = mover<ObstacleController>(*axis);
    o.Mx = true;
    // Far beyond the five units covered here, so the turn at the limit cannot disturb the sums.
    o.Max = 100;
    o.Speed = 1;
    o.ignoreTimescale = true;
    rt->clock().set_time_scale(0);  // real time moves it, whatever the scale
    rt->step(1);
    EXPECT_FLOAT_EQ(x(), 1);
    // Reached through the runtime, so the popup flag belongs to this test's runtime and the mover
    // sees it on its next tick.
    Game_Manager::Instance(*rt).IsPopup = true;
    for (int i = 0; i < 3; ++i)
        rt->step(1);
    EXPECT_FLOAT_EQ(x(), 1);
    Game_Manager::Instance(*rt).IsPopup = false;
    rt->step(1);  // the whole four seconds since the last moving tick
    EXPECT_FLOAT_EQ(x(), 5);
}

TEST_F(Movers, ScaledTimeStandsStillAtTimeScaleZero) {
    auto& d = mover<DoorController>(*axis);
    d.Ry = true;
    d.Max_Rot = 0.7071f;
    d.Speed = 10;
    rt->clock().set_time_scale(0);
    rt->step(1);
    EXPECT_EQ(axis->transform().local_rotation(), host::Quat{});
    rt->clock().set_time_scale(1);
    rt->step(1);
    // Only the second at scale 1 counts, 10 degrees. Unlike real time after a popup, scaled time
    // does not make up for the second that was stopped.
    EXPECT_NEAR(yaw(), 10, 1e-3);
}

// ---- axis objects that are not there ----

TEST_F(Movers, AFlagWithoutItsAxisObjectIsSkippedAndLoggedOnce) {
    auto& o = mover<ObstacleController>(*axis);
    // Only x is taken away; the spin still has its Y_Axis, which shows that one missing object
    // does not hold up the other flag.
    o.X_Axis = nullptr;
    o.Mx = o.Ry = true;
    o.Max = 5;
    o.Speed = 90;
    for (int i = 0; i < 3; ++i)
        rt->step(1);
    EXPECT_EQ(axis->transform().local_position(), (host::Vec3{}));  // no slide
    EXPECT_NEAR(yaw(), 270, 1e-3);                                  // the spin goes on
    EXPECT_EQ(rt->log().count("ObstacleController of Mover: Mx is set but no X_Axis object is "
                              "assigned, so the flag is skipped"),
              1);
}

TEST_F(Movers, AnAxisObjectDestroyedLaterStopsTheMoverQuietly) {
    auto& d = mover<DoorController>(*axis);
    d.Ry = true;
    d.Max_Rot = 0.9f;
    d.Speed = 10;
    rt->step(1);
    // Destruction takes effect at the end of a frame, so the next step may still find the object
    // and the one after it does not. The fixture's axis pointer must not be used from then on,
    // which is why only the log is checked.
    rt->destroy(*axis);
    rt->step(1);
    rt->step(1);
    EXPECT_EQ(rt->log().count("DoorController of Mover: Ry is set but no Y_Axis object is "
                              "assigned, so the flag is skipped"),
              1);
}

using level_test::problems_of;
using level_test::Snippet;

class MoverLevelCheck : public ::testing::TestWithParam<Snippet> {};

TEST_P(MoverLevelCheck, ReportsMissingAxisObjectsAndBadRecords) {
    // The whole list is compared in order, so a snippet with an empty list must give no problem at
    // all, and an extra message fails as well as a missing one.
    EXPECT_THAT(problems_of(GetParam().objects), ElementsAreArray(GetParam().problems));
}

// An axis left out counts the same as a null one, and matters only when a flag needs it: the Fan
// with no flags set is accepted. Two flags on one missing axis share a single message, while one
// bad record can give several, with the unknown key ahead of the faults in its values.
INSTANTIATE_TEST_SUITE_P(
    Movers, MoverLevelCheck,
    ::testing::Values(
        Snippet{"every_flag_with_its_axis",
                R"({"name": "Door", "id": "d", "components": [{"type": "DoorController",
                    "Ry": true, "Y_Axis": "d", "IsMovable": true, "Max_Rot": 0.7071,
                    "rotateDegreesPerSecond": {"value": [0, 90, 0], "space": "world"}}]},
                   {"name": "Fan", "components": [{"type": "ObstacleController", "Speed": 1}]})",
                {}},
        Snippet{"spin_without_its_axis",
                R"({"name": "Fan", "components": [{"type": "ObstacleController", "Ry": true}]})",
                {"s.json: Fan [ObstacleController]: Y_Axis: Ry is set but no object is assigned "
                 "for it to drive"}},
        Snippet{"slide_and_spin_on_a_null_axis",
                R"({"name": "Door", "components": [{"type": "DoorController", "Mx": true,
                    "Rx": true, "X_Axis": null}]})",
                {"s.json: Door [DoorController]: X_Axis: Mx and Rx are set but no object is "
                 "assigned for them to drive"}},
        Snippet{"a_record_in_an_unknown_space",
                R"({"name": "Fan", "components": [{"type": "ObstacleController",
                    "moveUnitsPerSecond": {"value": [1, 0], "space": "local", "speed": 1}}]})",
                {"s.json: Fan [ObstacleController]: moveUnitsPerSecond: unknown key \"speed\" (a "
                 "vector and space has value, space)",
                 "s.json: Fan [ObstacleController]: moveUnitsPerSecond: value: expected [x, y, z], "
                 "found [1,0]",
                 "s.json: Fan [ObstacleController]: moveUnitsPerSecond: space: expected one of "
                 "\"world\", \"self\", found \"local\""}},
        Snippet{"a_record_that_is_not_one",
                R"({"name": "Fan", "components": [{"type": "ObstacleController",
                    "rotateDegreesPerSecond": [0, 1, 0]}]})",
                {"s.json: Fan [ObstacleController]: rotateDegreesPerSecond: expected {\"value\": "
                 "[x, y, z], \"space\": \"world\" or \"self\"}, found [0,1,0]"}}));

// ---- the physics world follows what they move ----

TEST(MoversPhysics, AStaticColliderMovedByAnObstacleIsWhereRaysFindIt) {
    host::HeadlessPlatform headless;
    host::BulletWorld physics;
    host::Platform p = headless.platform();
    // The runtime gets only a pointer to the physics world, so physics is declared before rt and
    // outlives it.
    p.physics = &physics;
    auto rt = app::make_game_runtime(p);
    // An open popup would hold the mover still, so the flag is set explicitly before stepping.
    Game_Manager::Instance(*rt).IsPopup = false;
    host::Object& slider = rt->create_object("Slider");
    // The box is centred on its object: its top is at y = 0.5, and after the slide it spans about
    // 1.77 to 2.27 along x.
    slider.add_component<host::Collider>().size = {0.5f, 1, 0.5f};
    auto& o = rt->create_object("Mover").add_component<ObstacleController>();
    o.IsMovable = o.Mx = true;
    o.X_Axis = &slider;
    o.Max = 10;
    o.Speed = 1;
    for (int i = 0; i < 100; ++i)
        rt->step(0.02);  // two metres along x
    rt->step(0.02);      // the physics step after the last move puts the collider there
    host::RayHit hit;
    // An assertion, because the hit point read next means something only if the ray struck.
    ASSERT_TRUE(physics.ray_cast({2.02f, 5, 0}, {2.02f, -5, 0}, nullptr, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // The collider's old place must be empty: had the physics world kept the starting pose, this
    // ray would hit.
    EXPECT_FALSE(physics.ray_cast({0, 5, 0}, {0, -5, 0}, nullptr, hit));
}

}  // namespace
