// The vehicle package's car on a real Bullet world: it drives forward with the throttle, turns
// with the steering, rolls to a stop, brakes and reverses, sits on the ground (up a kerb, down off
// an edge), stops at a wall, drives the same every run, and takes its driver in and out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/packages/vehicle.hpp"
#include "tests/host_character_world.hpp"

namespace {

class Car : public host_test::CharacterWorld {
protected:
    Car() { floor(); }

    /// A car 1.8 m wide and 4 m long facing +z, its origin on the floor at `at`, with the corner,
    /// front and back trigger volumes of a parked car.
    host::Vehicle& car(host::Vec3 at = {}) {
        host::Object& o = rt.create_object("Car");
        o.transform().set_local_position(at);
        auto& box = o.add_component<host::Collider>();
        box.size = {1.8f, 1.2f, 4};
        box.center = {0, 0.75f, 0};
        o.add_component<host::RigidBody>().mass = 1000;
        for (const float x : {-0.8f, 0.8f})
            for (const float z : {-1.8f, 1.8f})
                trigger("Corner", "Moveable", o, {x, 0.5f, z});
        trigger("Front", "Front", o, {0, 0.5f, 2});
        trigger("Back", "Back", o, {0, 0.5f, -2});
        return o.add_component<host::Vehicle>();
    }
    void trigger(const char* name, const char* tag, host::Object& parent, host::Vec3 at) {
        host::Object& o = rt.create_object(name, &parent);
        o.set_tag(tag);
        o.transform().set_local_position(at);
        auto& c = o.add_component<host::Collider>();
        c.is_trigger = true;
        c.size = {0.2f, 0.4f, 0.2f};
    }
    /// A car already driven by a player standing beside it.
    host::Vehicle& driven(host::Vec3 at = {}) {
        host::Vehicle& v = car(at);
        v.driver = &player(at + host::Vec3{-2, 0, 0}).object();
        v.Enter();
        return v;
    }
};

TEST_F(Car, DrivesForwardWithTheThrottleUpToItsTopSpeed) {
    host::Vehicle& v = driven();
    axes(0, 1);
    seconds(1);
    EXPECT_NEAR(v.speed(), 4, 1e-4);  // 4 m/s² for a second
    EXPECT_NEAR(at(v).z, 2, 0.1);
    seconds(3);
    EXPECT_FLOAT_EQ(v.speed(), v.max_speed);
    EXPECT_FLOAT_EQ(at(v).x, 0);
    EXPECT_FLOAT_EQ(v.heading(), 0);
}

TEST_F(Car, TurnsWithTheSteeringAsItRollsAndNotStandingStill) {
    host::Vehicle& v = driven();
    axes(1, 0);
    seconds(1);
    EXPECT_FLOAT_EQ(v.heading(), 0);  // a car at rest does not turn on the spot
    axes(1, 1);
    seconds(2);
    EXPECT_GT(v.heading(), 30);
    EXPECT_GT(at(v).x, 0.5);  // to the right of +z
    const float right = v.heading();
    axes(-1, 1);
    seconds(2);
    EXPECT_LT(v.heading(), right);
}

TEST_F(Car, RollsToAStopBrakesAndReverses) {
    host::Vehicle& v = driven();
    axes(0, 1);
    seconds(2);
    axes(0, 0);
    seconds(1);
    EXPECT_NEAR(v.speed(), 8 - 1.5f, 1e-3);  // rolling resistance alone
    axes(0, -1);
    seconds(0.5);
    EXPECT_NEAR(v.speed(), 6.5f - 4, 1e-3);  // 8 m/s² of brake
    while (v.speed() > 0)
        steps(1);
    const float stopped_at = at(v).z;
    seconds(2);  // held on, the brake reverses the car once it stands
    EXPECT_FLOAT_EQ(v.speed(), -v.reverse_speed);
    EXPECT_LT(at(v).z, stopped_at - 2);
    axes(0, 0);
    seconds(3);
    EXPECT_FLOAT_EQ(v.speed(), 0);
}

TEST_F(Car, NobodyDrivingIgnoresTheAxesAndGettingOutBrakes) {
    host::Vehicle& v = car();
    axes(1, 1);
    seconds(1);
    EXPECT_FLOAT_EQ(v.speed(), 0);
    EXPECT_FLOAT_EQ(at(v).z, 0);
    host::Vehicle& w = driven({10, 0, 0});
    seconds(1);
    w.Exit();
    seconds(0.1);
    EXPECT_FLOAT_EQ(w.speed(), 0);
}

TEST_F(Car, StaysOnTheGroundUpAKerbAndFallsOffAnEdge) {
    box("Kerb", {0, 0.1f, 8}, {10, 0.2f, 4});  // top at 0.2
    box("Tall", {0, 1, 16}, {10, 2, 1});       // too tall to climb
    host::Vehicle& v = driven();
    axes(0, 1);
    seconds(0.5);
    EXPECT_TRUE(v.grounded());
    EXPECT_NEAR(at(v).y, 0, 0.05);
    while (at(v).z < 8)
        steps(1);
    EXPECT_TRUE(v.grounded());
    EXPECT_NEAR(at(v).y, 0.2, 0.05);
    seconds(3);  // the tall block stops it
    EXPECT_FLOAT_EQ(v.speed(), 0);
    EXPECT_LT(at(v).z, 16 - 0.5 - 2 + 0.2);
    EXPECT_NEAR(at(v).y, 0, 0.05);  // down off the kerb again

    host::Vehicle& off = driven({30, 0, 0});
    off.object().transform().set_rotation(host::Quat::euler(0, 90, 0));
    off.on_enable();  // facing +x, towards the floor's edge at x = 20... from x = 30: beyond it
    seconds(0.5);
    EXPECT_FALSE(off.grounded());
    EXPECT_LT(at(off).y, -0.5);
}

TEST_F(Car, DrivesTheSameEveryRun) {
    auto run = [] {
        struct Yard : Car {
            void TestBody() override {}
            std::vector<std::uint32_t> drive() {
                host::Vehicle& v = driven();
                std::vector<std::uint32_t> bits;
                for (int i = 0; i < 300; ++i) {
                    axes(i < 150 ? 0.6f : -0.8f, i < 200 ? 1.0f : -0.5f);
                    steps(1);
                    for (const float f : {at(v).x, at(v).y, at(v).z, v.heading()}) {
                        std::uint32_t b;
                        std::memcpy(&b, &f, sizeof b);
                        bits.push_back(b);
                    }
                }
                return bits;
            }
        } yard;
        return host_test::fingerprint(yard.drive());
    };
    EXPECT_EQ(run(), run());
}

TEST_F(Car, SwitchedOffWithItsDriverInsideItLetsTheDriverOut) {
    host::Vehicle& v = driven();
    host::Object* walker = v.driver.get();
    ASSERT_FALSE(walker->active_self());
    v.object().set_active(false);  // its chore's level is switched off
    EXPECT_FALSE(v.driven());
    EXPECT_TRUE(walker->active_self());

    host::Vehicle& w = driven({10, 0, 0});
    host::Object* other = w.driver.get();
    rt.destroy(w.object());
    rt.step(0.02);
    EXPECT_TRUE(other->active_self()) << "a car that goes lets its driver out as it goes";
}

TEST_F(Car, TheDriverGetsInWithinReachAndOutBesideTheCar) {
    host::Vehicle& v = car();
    host::ThirdPersonController& walker = player({-5, 0, 0});
    host::ThirdPersonCamera& rig = camera(walker.object());
    v.camera = &rig;
    v.Enter();
    EXPECT_TRUE(rt.log().contains("Vehicle of Car: Enter: no driver to get in"));
    v.driver = &walker.object();
    v.Enter();
    EXPECT_FALSE(v.driven());
    EXPECT_TRUE(
        rt.log().contains("Vehicle of Car: Enter: the driver is 5.0 m away, farther than 3.0 m"));

    walker.object().transform().set_position({-2, 0.9f, 0});
    v.Enter();
    EXPECT_TRUE(v.driven());
    EXPECT_FALSE(walker.object().active_self());
    EXPECT_EQ(v.object().tag(), "Player");
    EXPECT_EQ(rig.target.get(), &v.object());
    v.Enter();  // already in
    EXPECT_EQ(rt.log().count("Vehicle of Car: Player gets in"), 1u);

    axes(0, 1);
    seconds(1);
    EXPECT_FLOAT_EQ(rig.yaw, 0);
    v.Exit();
    EXPECT_FALSE(v.driven());
    EXPECT_TRUE(walker.object().active_self());
    EXPECT_EQ(v.object().tag(), "Untagged");
    EXPECT_EQ(rig.target.get(), &walker.object());
    const host::Vec3 out = at(walker), car_at = at(v);
    EXPECT_NEAR(out.x, car_at.x - 1.8f, 1e-4);
    EXPECT_NEAR(out.z, car_at.z, 1e-4);
    v.Exit();  // already out
    EXPECT_EQ(rt.log().count("Vehicle of Car: Player gets out"), 1u);
    seconds(0.5);
    EXPECT_NEAR(feet(walker), 0, 0.1);  // stands on the floor beside the car
}

}  // namespace
