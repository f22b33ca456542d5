// The camera rig against walls: the sphere it sweeps, pulling in at once when a wall is in the
// way and easing back out without a jump, and the view it starts each chore with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/host_character_world.hpp"

namespace {

using host::Vec3;

class CameraClearance : public host_test::CharacterWorld {
protected:
    CameraClearance() {
        floor();
        walker = &player().object();
        rig = &camera(*walker);  // yaw 0: it sits towards -z of the player
    }
    /// A wall across the rig's side of the player, z from -2.2 to -2.
    host::Object& wall() { return box("Wall", {0, 2, -2.1f}, {10, 4, 0.2f}); }
    /// Whether a ray from the rig to the point it looks at meets anything but the player.
    bool blocked() {
        host::RayHit hit;
        return physics.ray_cast(rig->object().transform().position(), rig->focus(), walker, hit);
    }

    host::Object* walker = nullptr;
    host::ThirdPersonCamera* rig = nullptr;
};

TEST_F(CameraClearance, ASphereSweptFromThePointOfViewStopsShortOfTheFirstWall) {
    host::Object& w = wall();
    box("Farther", {0, 2, -3.1f}, {10, 4, 0.2f});
    host::Object& sensor = box("Sensor", {0, 2, -1}, {10, 4, 0.2f});
    sensor.get_component<host::Collider>()->is_trigger = true;
    steps(1);
    const Vec3 from{0, 2, 0}, to{0, 2, -5};
    host::RayHit hit;
    ASSERT_TRUE(physics.sphere_cast(from, to, 0.25f, nullptr, hit));
    EXPECT_EQ(hit.collider.get(), w.get_component<host::Collider>()) << "the trigger is passed";
    EXPECT_NEAR(hit.distance, 2 - 0.25f, 1e-3);  // the centre stops a radius from the face
    EXPECT_NEAR(hit.point.z, -2, 1e-3);
    EXPECT_NEAR(hit.normal.z, 1, 1e-3);
    // The one asking is not in its own way; a sweep that reaches nothing, or has no sphere to
    // sweep, meets nothing.
    ASSERT_TRUE(physics.sphere_cast(from, to, 0.25f, &w, hit));
    EXPECT_NEAR(hit.distance, 3 - 0.25f, 1e-3);
    EXPECT_FALSE(physics.sphere_cast(from, {0, 2, -1.5f}, 0.25f, nullptr, hit));
    for (const float radius : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(physics.sphere_cast(from, to, radius, nullptr, hit)) << radius;
}

TEST_F(CameraClearance, TheRigPullsInAtOnceAndEasesBackOutWithoutAJump) {
    steps(2);
    EXPECT_FLOAT_EQ(rig->current_distance(), rig->distance);
    host::Object& w = wall();
    steps(1);
    // In front of the wall from the first frame it is there.
    EXPECT_LT(rig->current_distance(), 2.1f);
    EXPECT_GT(rig->object().transform().position().z, -2 + rig->clearance - 1e-3f);
    EXPECT_FALSE(blocked());

    w.set_active(false);
    const float most = rig->distance * static_cast<float>(host::Clock::fixed_step) /
                       rig->return_time;  // metres in one frame
    float last = rig->current_distance();
    int frames = 0;
    while (rig->current_distance() < rig->distance - 1e-3f && frames < 200) {
        steps(1);
        ++frames;
        const float now = rig->current_distance();
        EXPECT_GE(now, last) << "frame " << frames;
        EXPECT_LE(now - last, most + 1e-5f) << "frame " << frames;
        last = now;
    }
    // Out again within a few tenths of a second, not at once.
    EXPECT_GT(frames, 3);
    EXPECT_LE(frames * host::Clock::fixed_step, 3 * rig->return_time);

    w.set_active(true);
    steps(1);
    EXPECT_LT(rig->current_distance(), 2.1f);
    EXPECT_FALSE(blocked());
}

TEST_F(CameraClearance, EachChoreStartsBehindThePlayerAtTheStartPitch) {
    rig->yaw = 170;
    rig->pitch = 55;
    steps(1);
    // The player turned to face +x where the chore starts, a wall close behind it.
    walker->transform().set_rotation(host::Quat::euler(0, 90, 0));
    box("Behind", {-1.5f, 2, 0}, {0.2f, 4, 10});
    steps(1);
    rig->reset_behind_target();
    EXPECT_NEAR(rig->yaw, 90, 1e-3);
    EXPECT_FLOAT_EQ(rig->pitch, rig->start_pitch);
    // Put in front of the wall at once: the new view does not ease in from the old one.
    EXPECT_LT(rig->current_distance(), 1.5f);
    EXPECT_FALSE(blocked());
}

}  // namespace
