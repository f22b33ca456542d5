#pragma once
// A small house for the character package's tests: a runtime on a real Bullet world with a floor,
// and a player capsule (collider, dynamic body, controller, collect control and two hands).
#include <gtest/gtest.h>

#include <string>

#include "host/packages/collect_control.hpp"
#include "host/packages/third_person_camera.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/physics/bullet_world.hpp"
#include "tests/host_probes.hpp"

namespace host_test {

struct CharacterWorldPhysics {
    host::BulletWorld physics;
};

class CharacterWorld : protected CharacterWorldPhysics, public Traced {
protected:
    CharacterWorld() : Traced(with_physics(physics)) {}

    static constexpr float capsule_height = 1.8f;

    /// A static box 40 m wide whose top is at y = 0.
    host::Object& floor() {
        host::Object& o = rt.create_object("Floor");
        o.transform().set_local_position({0, -0.5f, 0});
        o.add_component<host::Collider>().size = {40, 1, 40};
        return o;
    }
    /// A static box centred at `at`.
    host::Object& box(const std::string& name, host::Vec3 at, host::Vec3 size) {
        host::Object& o = rt.create_object(name);
        o.transform().set_local_position(at);
        o.add_component<host::Collider>().size = size;
        return o;
    }
    /// The player: a capsule 0.6 m wide and 1.8 m tall whose feet are at `feet`.
    host::ThirdPersonController& player(host::Vec3 feet = {0, 0, 0}) {
        host::Object& o = rt.create_object("Player");
        o.set_tag("Player");
        o.transform().set_local_position(feet + host::Vec3{0, capsule_height / 2, 0});
        auto& c = o.add_component<host::Collider>();
        c.shape = host::Collider::Shape::capsule;
        c.size = {0.6f, capsule_height, 0.6f};
        o.add_component<host::RigidBody>().mass = 60;
        auto& collect = o.add_component<host::CollectControl>();
        host::Object& right = rt.create_object("RightHand", &o);
        right.transform().set_local_position({0.3f, 0.2f, 0.3f});
        host::Object& left = rt.create_object("LeftHand", &o);
        left.transform().set_local_position({-0.3f, 0.2f, 0.3f});
        collect.right_hand = &right;
        collect.left_hand = &left;
        return o.add_component<host::ThirdPersonController>();
    }
    /// A camera rig following the object.
    host::ThirdPersonCamera& camera(host::Object& target, float yaw = 0) {
        host::Object& o = rt.create_object("CameraRig");
        auto& cam = o.add_component<host::ThirdPersonCamera>();
        cam.target = &target;
        cam.yaw = yaw;
        return cam;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(host::Clock::fixed_step);
    }
    void seconds(double s) { steps(static_cast<int>(s / host::Clock::fixed_step + 0.5)); }
    void axes(float horizontal, float vertical) {
        rt.input().set_axis("Horizontal", horizontal);
        rt.input().set_axis("Vertical", vertical);
    }
    [[nodiscard]] static host::Vec3 at(const host::Component& c) {
        return c.object().transform().position();
    }
    /// The height of the capsule's lowest point.
    [[nodiscard]] static float feet(const host::Component& c) {
        return at(c).y - capsule_height / 2;
    }
};

}  // namespace host_test
