// Ray casts against the Bullet world: the nearest solid collider on the segment, its point,
// normal and distance; triggers and the asking object's own colliders are passed through.
#include <gtest/gtest.h>

#include <string>

#include "host/physics/bullet_world.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Collider;
using host::Object;
using host::RayHit;
using host::Vec3;

// As the first base of the fixture the world is constructed before Traced, which is built on a
// reference to it, and is destroyed after it. A plain member of the fixture would come to life too
// late.
struct WithBullet {
    host::BulletWorld physics;
};

class RayCast : protected WithBullet, public host_test::Traced {
protected:
    RayCast() : Traced(host_test::with_physics(physics)) {
        // A floor whose top is at y = 0, a trigger box above it at y = 2, a crate at x = 3.
        solid("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // The zone fills y from 1.5 to 2.5 over the middle of the floor, so a ray down from y = 3
        // has to cross it before it can reach the floor.
        solid("Zone", {0, 2, 0}, {1, 1, 1}).is_trigger = true;
        // The crate's underside starts at 0.5 - 0.5 = 0, right on the floor, so the step below
        // leaves the dynamic crate where the cases expect it: left face at x = 2.5, top at y = 1.
        solid("Crate", {3, 0.5f, 0}, {1, 1, 1}).object().add_component<host::RigidBody>();
        // A player whose two colliders are one body: a capsule and a box on its head.
        Collider& capsule = solid("Player", {-3, 1, 0}, {0.6f, 2, 0.6f});
        capsule.shape = Collider::Shape::capsule;
        auto& hat = capsule.object().add_component<Collider>();
        // The offset is from the object's origin at y = 1: the hat's middle is at 2.2 and its top
        // at 2.4, just above the capsule, which ends at 2. A ray from y = 4 therefore travels 1.6.
        hat.center = {0, 1.2f, 0};
        hat.size = {0.4f, 0.4f, 0.4f};
        // Kinematic, so gravity does not pull the player down during the step that follows.
        capsule.object().add_component<host::RigidBody>().is_kinematic = true;
        rt.step(host::Clock::fixed_step);
    }
    Collider& solid(const std::string& name, Vec3 at, Vec3 size) {
        Object& o = rt.create_object(name);
        o.transform().set_local_position(at);
        auto& c = o.add_component<Collider>();
        c.size = size;
        return c;
    }
    // A null name gives a null object, which is how a case says that nothing is to be ignored.
    Object* named(const char* name) { return name ? rt.find(name) : nullptr; }
};

// When `hit` is null the test stops after checking that nothing was found, so the point, normal
// and distance of such a case are mere fillers.
struct Ray {
    const char* name;
    Vec3 from, to;
    const char* ignore;
    const char* hit;  // object whose collider is hit, or nullptr
    Vec3 point, normal;
    float distance;
};

void PrintTo(const Ray& r, std::ostream* os) {
    *os << r.name;
}

class Rays : public RayCast, public ::testing::WithParamInterface<Ray> {};

TEST_P(Rays, FindTheNearestSolidCollider) {
    const Ray& r = GetParam();
    RayHit hit;
    const bool any = physics.ray_cast(r.from, r.to, named(r.ignore), hit);
    if (!r.hit) {
        EXPECT_FALSE(any);
        return;
    }
    ASSERT_TRUE(any);
    // Both assertions come before the first use of the collider, so a miss ends the test here and
    // no null pointer is followed.
    ASSERT_NE(hit.collider.get(), nullptr);
    EXPECT_EQ(hit.collider->object().name(), r.hit);
    EXPECT_NEAR(hit.point.x, r.point.x, 1e-3f);
    EXPECT_NEAR(hit.point.y, r.point.y, 1e-3f);
    EXPECT_NEAR(hit.point.z, r.point.z, 1e-3f);
    EXPECT_NEAR(hit.normal.x, r.normal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, r.normal.y, 1e-3f);
    EXPECT_NEAR(hit.normal.z, r.normal.z, 1e-3f);
    EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rays,
    ::testing::Values(
        Ray{"down_onto_the_floor",
            {1, 1, 1},
            {1, -1, 1},
            nullptr,
            "Floor",
            {1, 0, 1},
            {0, 1, 0},
            1},
        Ray{"short_of_the_floor", {1, 1, 1}, {1, 0.5f, 1}, nullptr, nullptr, {}, {}, 0},
        Ray{"through_a_trigger", {0, 3, 0}, {0, -1, 0}, nullptr, "Floor", {0, 0, 0}, {0, 1, 0}, 3},
        Ray{"sideways_into_a_body",
            {0, 0.5f, 0},
            {5, 0.5f, 0},
            nullptr,
            "Crate",
            {2.5f, 0.5f, 0},
            {-1, 0, 0},
            2.5f},
        Ray{"the_nearer_of_two", {3, 3, 0}, {3, -1, 0}, nullptr, "Crate", {3, 1, 0}, {0, 1, 0}, 2},
        Ray{"onto_a_second_collider_of_a_body",
            {-3, 4, 0},
            {-3, 0, 0},
            nullptr,
            "Player",
            {-3, 2.4f, 0},
            {0, 1, 0},
            1.6f},
        Ray{"out_of_its_own_body",
            {-3, 1, 0},
            {-3, -1, 0},
            "Player",
            "Floor",
            {-3, 0, 0},
            {0, 1, 0},
            1},
        Ray{"into_the_sky", {0, 1, 0}, {0, 10, 0}, nullptr, nullptr, {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RayCast, AHitNamesTheColliderItself) {
    RayHit hit;
    ASSERT_TRUE(physics.ray_cast({-3, 4, 0}, {-3, 0, 0}, nullptr, hit));
    const auto* player = rt.find("Player");
    std::vector<Collider*> colliders;
    player->get_components(colliders);
    // The components come in the order they were added, capsule first and hat second, which is
    // what makes index 1 the hat below.
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_EQ(hit.collider.get(), colliders[1]);  // the hat, not the capsule
}

TEST_F(RayCast, AWorldWithoutQueriesFindsNothing) {
    // It overrides just the two functions shown, so the call below reaches the ray_cast that
    // PhysicsWorld itself supplies.
    struct Silent : host::PhysicsWorld {
        void step(double) override {}
        void overlaps(std::vector<host::ContactPair>&) override {}
    } silent;
    RayHit hit;
    EXPECT_FALSE(silent.ray_cast({0, 1, 0}, {0, -1, 0}, nullptr, hit));
}

}  // namespace
