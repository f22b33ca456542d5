/*
 * Turns the movement axes into a horizontal velocity and a heading for a physics body at each
 * tick, and adds an upward velocity on a jump. The tick probes the ground, builds a
 * camera-relative move, writes the velocity and then asks for a rotation. facing_ is seeded from
 * the object's rotation on enabling and advanced from there, not read back from the transform.
 */
#include "host/packages/third_person_controller.hpp"

#include <cmath>
#include <string>

#include "host/components/collider.hpp"
#include "host/components/rigid_body.hpp"
#include "host/platform/input.hpp"
#include "host/platform/physics_world.hpp"
#include "host/runtime.hpp"

namespace host {

float heading_of(Vec3 d) {
    // x comes first so that 0 degrees lies on +z: (1, 0, 0) gives atan2(1, 0), which is 90.
    return std::atan2(d.x, d.z) * degrees_per_radian;
}

Vec3 direction_of(float heading_deg) {
    const float r = heading_deg / degrees_per_radian;
    return {std::sin(r), 0, std::cos(r)};
}

Vec3 ThirdPersonController::forward() const {
    if (const Object* rig = camera.get()) {
        const Vec3 f = rig->transform().rotation().rotate({0, 0, 1});
        // Going through the heading drops the rig's pitch, so a camera tilted down does not slow
        // the walk. A rig looking straight up or down has no heading and falls through to +z.
        if (f.x != 0 || f.z != 0) return direction_of(heading_of(f));
    }
    return {0, 0, 1};
}

void ThirdPersonController::on_enable() {
    facing_ = heading_of(object().transform().rotation().rotate({0, 0, 1}));
}

bool ThirdPersonController::feel_ground() {
    PhysicsWorld* world = runtime().platform().physics;
    const Collider* capsule = object().get_component<Collider>();
    if (!world || !capsule) return false;
    const Transform& tf = object().transform();
    const Vec3 scale = tf.lossy_scale();
    const Vec3 centre = tf.transform_point(capsule->center);
    const float half = capsule->size.y * std::abs(scale.y) * 0.5f;
    // The ray starts inside the capsule, hence its own object is ignored. A height of 2 at scale 1
    // probes 1.08 down from the centre.
    return world->ray_hits(centre, centre - Vec3{0, half + ground_margin, 0}, &object());
}

void ThirdPersonController::Jump() {
    auto* body = object().get_component<RigidBody>();
    // Probes afresh, because grounded_ may date from before the object last moved.
    if (!body || !feel_ground()) return;
    Vec3 v = body->velocity();
    v.y = jump_speed;
    body->set_velocity(v);
    grounded_ = false;
}

void ThirdPersonController::on_physics_tick() {
    auto* body = object().get_component<RigidBody>();
    if (!body || body->is_kinematic) return;
    // Upright always: contacts never tip the capsule over.
    if ((body->frozen_axes() & RigidBody::rotation_bits) != RigidBody::rotation_bits)
        body->freeze(RigidBody::Freeze::rotation);
    grounded_ = feel_ground();

    const Input& input = runtime().input();
    const Vec3 f = forward();
    const Vec3 right{f.z, 0, -f.x};
    Vec3 move = right * input.axis(horizontal_axis) + f * input.axis(vertical_axis);
    const float tilt = move.length();
    // Both axes at 1 give a length of 1.41, which is cut to 1 so diagonals are no faster; a
    // shorter tilt is kept and walks slower.
    if (tilt > 1) move = move * (1 / tilt);

    Vec3 v = body->velocity();
    v.x = move.x * walk_speed;
    v.z = move.z * walk_speed;
    body->set_velocity(v);

    if (tilt > 0) {
        // Turn the short way round, at most turn_speed this step.
        float delta = std::remainder(heading_of(move) - facing_, 360.0f);
        const float most = turn_speed * static_cast<float>(runtime().clock().delta_time());
        if (delta > most) delta = most;
        if (delta < -most) delta = -most;
        // Wrapping keeps facing_ within -180 to 180. From 170 towards -170 the delta is 20; a 0.02
        // s step at 720 degrees per second allows 14.4, and 184.4 is stored as -175.6.
        facing_ = std::remainder(facing_ + delta, 360.0f);
        body->move_rotation(Quat::euler(0, facing_, 0));
    }
}

}  // namespace host
