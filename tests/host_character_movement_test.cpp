// The third-person player on a real Bullet world: it walks at its speed along the camera's
// heading, walls stop it, it falls onto the floor, turns to face where it goes and jumps only
// from the ground; the camera orbits with its axes; the same run gives the same numbers bit for
// bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/host_character_world.hpp"

namespace {

using host::Vec3;
using host_test::CharacterWorld;
using host_test::fingerprint;

class Movement : public CharacterWorld {};

// ---- walking ----

struct Walk {
    const char* name;
    float camera_yaw;  // degrees; NAN: no camera
    float horizontal, vertical;
    Vec3 direction;  // where one second of walking goes, unit
};

void PrintTo(const Walk& w, std::ostream* os) {
    *os << w.name;
}

class Walking : public Movement, public ::testing::WithParamInterface<Walk> {};

TEST_P(Walking, AboutWalkSpeedMetresInASecondAlongTheHeading) {
    const Walk& w = GetParam();
    floor();
    auto& p = player();
    p.walk_speed = 2;
    if (!std::isnan(w.camera_yaw)) p.camera = &camera(p.object(), w.camera_yaw).object();
    steps(10);  // settle on the floor
    const Vec3 start = at(p);
    axes(w.horizontal, w.vertical);
    seconds(1);
    const Vec3 moved = at(p) - start;
    EXPECT_NEAR(moved.x, w.direction.x * 2, 0.1f);
    EXPECT_NEAR(moved.z, w.direction.z * 2, 0.1f);
    EXPECT_NEAR(moved.y, 0, 0.02f);
    EXPECT_TRUE(p.grounded());
}

const float no_camera = NAN;
const float half = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Cases, Walking,
    ::testing::Values(Walk{"forward_without_camera", no_camera, 0, 1, {0, 0, 1}},
                      Walk{"right_without_camera", no_camera, 1, 0, {1, 0, 0}},
                      Walk{"back_without_camera", no_camera, 0, -1, {0, 0, -1}},
                      Walk{"forward_camera_east", 90, 0, 1, {1, 0, 0}},
                      Walk{"forward_camera_south", 180, 0, 1, {0, 0, -1}},
                      Walk{"right_camera_east", 90, 1, 0, {0, 0, -1}},
                      Walk{"diagonal_capped_at_walk_speed", no_camera, 1, 1, {half, 0, half}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Movement, StandsStillWithoutInput) {
    floor();
    auto& p = player();
    steps(10);
    const Vec3 start = at(p);
    seconds(1);
    EXPECT_NEAR(distance(at(p), start), 0, 0.01f);
}

// ---- what stops it and what it stands on ----

TEST_F(Movement, AWallStopsIt) {
    floor();
    box("Wall", {0, 1, 2.5f}, {4, 2, 1});  // its near face at z = 2
    auto& p = player();
    axes(0, 1);
    seconds(3);
    EXPECT_NEAR(at(p).z, 2 - 0.3f, 0.05f);  // the capsule's radius short of the face
    EXPECT_NEAR(at(p).x, 0, 0.05f);
    EXPECT_NEAR(feet(p), 0, 0.05f);
}

TEST_F(Movement, FurnitureStopsItToo) {
    floor();
    box("Table", {-2.5f, 0.4f, 0}, {1, 0.8f, 1});  // its near face at x = -2
    auto& p = player();
    axes(-1, 0);
    seconds(3);
    EXPECT_NEAR(at(p).x, -2 + 0.3f, 0.05f);
}

TEST_F(Movement, FallsOntoTheFloorAndStands) {
    floor();
    auto& p = player({0, 2, 0});
    steps(1);
    EXPECT_FALSE(p.grounded());
    seconds(2);
    EXPECT_NEAR(feet(p), 0, 0.02f);
    EXPECT_TRUE(p.grounded());
    // Upright: the body's rotation is frozen.
    const Vec3 up = p.object().transform().rotation().rotate({0, 1, 0});
    EXPECT_NEAR(up.y, 1, 1e-4f);
}

// ---- turning ----

TEST_F(Movement, TurnsToFaceItsMotion) {
    floor();
    auto& p = player();
    p.turn_speed = 360;
    steps(5);
    axes(1, 0);  // east: 90 degrees
    steps(5);    // 0.1 s at 360 deg/s
    EXPECT_NEAR(p.facing(), 36, 0.5f);
    seconds(1);
    EXPECT_NEAR(p.facing(), 90, 0.01f);
    const Vec3 f = p.object().transform().rotation().rotate({0, 0, 1});
    EXPECT_NEAR(f.x, 1, 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-3f);
    axes(0, 0);
    seconds(0.5);
    EXPECT_NEAR(p.facing(), 90, 0.01f);  // keeps facing where it went
}

TEST_F(Movement, TurnsTheShortWayRound) {
    floor();
    auto& p = player();
    const Vec3 to_170 = host::direction_of(170), to_minus_170 = host::direction_of(-170);
    axes(to_170.x, to_170.z);
    seconds(1);
    ASSERT_NEAR(p.facing(), 170, 0.01f);
    p.turn_speed = 100;
    axes(to_minus_170.x, to_minus_170.z);
    steps(5);  // 10 degrees on, through 180 rather than back through 0
    EXPECT_NEAR(std::abs(p.facing()), 180, 0.05f);
    steps(5);
    EXPECT_NEAR(p.facing(), -170, 0.05f);
}

// ---- jumping ----

TEST_F(Movement, AJumpLeavesTheGroundAndLands) {
    floor();
    auto& p = player();
    p.jump_speed = 4;
    steps(10);
    ASSERT_TRUE(p.grounded());
    p.Jump();
    float highest = 0;
    bool left_ground = false;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        highest = std::max(highest, feet(p));
        left_ground = left_ground || !p.grounded();
    }
    EXPECT_TRUE(left_ground);
    EXPECT_NEAR(highest, 4 * 4 / (2 * 9.81f), 0.1f);  // v^2 / 2g
    EXPECT_NEAR(feet(p), 0, 0.02f);
    EXPECT_TRUE(p.grounded());
}

TEST_F(Movement, NoJumpInTheAir) {
    floor();
    auto& p = player({0, 3, 0});
    steps(2);
    p.Jump();
    steps(1);
    EXPECT_LT(p.object().get_component<host::RigidBody>()->velocity().y, 0);
}

TEST_F(Movement, JumpIsAnOperationForLevelData) {
    const host::TypeInfo* t = rt.types().find("ThirdPersonController");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->op("Jump", host::ArgKind::none), nullptr);
}

// ---- the camera ----

struct Orbit {
    const char* name;
    float yaw_axis, pitch_axis;
    float yaw, pitch;  // after one second from yaw 0, pitch 15 at 120 deg/s
};

void PrintTo(const Orbit& o, std::ostream* os) {
    *os << o.name;
}

class Orbiting : public Movement, public ::testing::WithParamInterface<Orbit> {};

TEST_P(Orbiting, WithTheCameraAxes) {
    const Orbit& c = GetParam();
    floor();
    auto& p = player();
    auto& cam = camera(p.object());
    cam.orbit_speed = 120;
    cam.pitch = 15;
    cam.min_pitch = -30;
    cam.max_pitch = 60;
    rt.input().set_axis("Horizontal_Camera", c.yaw_axis);
    rt.input().set_axis("Vertical_Camera", c.pitch_axis);
    seconds(1);
    EXPECT_NEAR(cam.yaw, c.yaw, 0.01f);
    EXPECT_NEAR(cam.pitch, c.pitch, 0.01f);
    // The rig stays `distance` from the point it looks at, and looks at it.
    const Vec3 eye = at(p) + Vec3{0, cam.height, 0};
    EXPECT_NEAR(distance(at(cam), eye), cam.distance, 1e-3f);
    const Vec3 look = cam.object().transform().rotation().rotate({0, 0, 1});
    const Vec3 to_eye = (eye - at(cam)) * (1 / cam.distance);
    EXPECT_NEAR(look.x, to_eye.x, 1e-3f);
    EXPECT_NEAR(look.y, to_eye.y, 1e-3f);
    EXPECT_NEAR(look.z, to_eye.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Orbiting,
                         ::testing::Values(Orbit{"still", 0, 0, 0, 15},
                                           Orbit{"yaw_right", 1, 0, 120, 15},
                                           Orbit{"yaw_left_half", -0.5f, 0, -60, 15},
                                           Orbit{"pitch_down_to_limit", 0, 1, 0, 60},
                                           Orbit{"pitch_up_to_limit", 0, -1, 0, -30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Movement, TheOrbitTurnsTheWalk) {
    floor();
    auto& p = player();
    auto& cam = camera(p.object());
    p.camera = &cam.object();
    steps(10);
    rt.input().set_axis("Horizontal_Camera", 0.75f);  // 90 degrees a second
    seconds(1);
    rt.input().set_axis("Horizontal_Camera", 0);
    EXPECT_NEAR(cam.yaw, 90, 0.01f);
    const Vec3 start = at(p);
    axes(0, 1);
    seconds(1);
    EXPECT_NEAR(at(p).x - start.x, p.walk_speed, 0.1f);
    EXPECT_NEAR(at(p).z - start.z, 0, 0.1f);
}

// ---- determinism ----

std::vector<std::uint32_t> walk_about() {
    struct Run : CharacterWorld {
        void TestBody() override {}
        std::vector<std::uint32_t> go() {
            floor();
            box("Wall", {1, 1, 3}, {2, 2, 1});
            auto& p = player({0, 0.5f, 0});
            auto& cam = camera(p.object(), 20);
            p.camera = &cam.object();
            std::vector<std::uint32_t> bits;
            for (int i = 0; i < 200; ++i) {
                axes(std::sin(i * 0.05f), 1);
                rt.input().set_axis("Horizontal_Camera", std::cos(i * 0.03f));
                if (i % 60 == 30) p.Jump();
                steps(1);
                for (float f : {at(p).x, at(p).y, at(p).z, p.facing(), at(cam).x, at(cam).z})
                    bits.push_back(std::bit_cast<std::uint32_t>(f));
            }
            return bits;
        }
    };
    return Run().go();
}

TEST(CharacterDeterminism, TwoRunsAreBitIdentical) {
    const auto a = walk_about();
    const auto b = walk_about();
    EXPECT_EQ(a, b);
    // The same figure in every build: debug, release and sanitizers alike.
    EXPECT_EQ(fingerprint(a), 11843445352630009524u);
}

}  // namespace
