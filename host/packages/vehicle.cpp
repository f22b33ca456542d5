/*
 * Moves a kinematic car by its own arithmetic: each physics tick turns the clamped axes into a
 * speed, the speed into a change of heading, drops the speed if something solid is ahead, and then
 * finds the height. The order matters, since each stage uses what the one before left in speed_
 * and heading_. Enter and Exit swap control between walker and car around driven_; while it is
 * false the tick still runs, braking the car and keeping it on the ground or falling.
 */
#include "host/packages/vehicle.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/components/collider.hpp"
#include "host/components/rigid_body.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/platform/input.hpp"
#include "host/platform/physics_world.hpp"
#include "host/runtime.hpp"

namespace host {

namespace {

// v moved towards 0 by at most step.
float slow_down(float v, float step) {
    // Clamping at 0 keeps braking from pushing the car the other way: 0.1 slowed by 0.16 gives 0,
    // not -0.06.
    return v > 0 ? std::max(0.0f, v - step) : std::min(0.0f, v + step);
}

std::string metres(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(m));
    return buf;
}

}  // namespace

std::string Vehicle::named() const {
    return "Vehicle of " + object().path();
}

Vec3 Vehicle::forward() const {
    return direction_of(heading_);
}

void Vehicle::on_create() {
    auto* body = object().get_component<RigidBody>();
    if (!body) body = &object().add_component<RigidBody>();
    // The car moves itself: its body only carries its colliders into the world.
    body->is_kinematic = true;
    body->use_gravity = false;
}

void Vehicle::on_enable() {
    // From here on heading_ is the source: each tick writes the rotation from it, so a turn given
    // to the transform by other code lasts only until the next tick.
    heading_ = heading_of(object().transform().rotation().rotate({0, 0, 1}));
}

void Vehicle::on_disable() {
    if (!driven_) return;
    // When the scene goes, the driver goes with it: nobody to hand back to.
    for (const Object* o = driver.get(); o; o = o->parent())
        if (o->destroy_queued()) return;
    Exit();
}

// Every refusal returns before anything is changed, so a failed attempt leaves driver, tag and
// camera as they were.
void Vehicle::Enter() {
    if (driven_) return;
    Object* d = driver.get();
    if (!d) {
        runtime().log().error(named() + ": Enter: no driver to get in");
        return;
    }
    if (!d->active_in_world()) {
        runtime().log().info(named() + ": Enter: the driver " + d->path() + " is not in the world");
        return;
    }
    const Vec3 from = d->transform().position(), car = object().transform().position();
    // Only x and z count, so a difference in height between driver and car does not add to the
    // distance.
    const float away = std::hypot(car.x - from.x, car.z - from.z);
    if (reach > 0 && away > reach) {
        runtime().log().info(named() + ": Enter: the driver is " + metres(away) +
                             " m away, farther than " + metres(reach) + " m");
        return;
    }
    driven_ = true;
    d->set_active(false);
    object().set_tag(driving_tag);
    if (ThirdPersonCamera* rig = camera.get()) rig->target = &object();
    runtime().log().info(named() + ": " + d->path() + " gets in");
    // Fired last, so listeners find the driver switched off and the tag and camera already changed
    // over.
    on_enter.fire();
}

void Vehicle::Exit() {
    if (!driven_) return;
    // Cleared before the rest, so a further Exit called from a listener returns at once.
    driven_ = false;
    speed_ = 0;  // the hand brake
    object().set_tag(idle_tag);
    Object* d = driver.get();
    if (d) {
        Transform& tf = d->transform();
        // The driver is placed while still switched off, so it comes to life beside the car and
        // not where it got in. The offset turns and scales with the car.
        tf.set_position(object().transform().transform_point(exit_offset));
        tf.set_rotation(Quat::euler(0, heading_, 0));
        d->set_active(true);
        if (auto* body = d->get_component<RigidBody>()) body->Stop();
        if (ThirdPersonCamera* rig = camera.get()) rig->target = d;
        runtime().log().info(named() + ": " + d->path() + " gets out");
    } else {
        runtime().log().info(named() + ": the driver is gone; the car stops empty");
    }
    on_exit.fire();
}

float Vehicle::pedal(float throttle, float dt) const {
    if (!driven_) return slow_down(speed_, braking * dt);
    if (throttle > 0) {
        if (speed_ < 0) return std::min(0.0f, speed_ + braking * throttle * dt);
        return std::min(max_speed, speed_ + acceleration * throttle * dt);
    }
    if (throttle < 0) {
        if (speed_ > 0) return std::max(0.0f, speed_ + braking * throttle * dt);
        return std::max(-reverse_speed, speed_ + acceleration * throttle * dt);
    }
    return slow_down(speed_, rolling * dt);
}

bool Vehicle::blocked(Vec3 along, float ahead) const {
    PhysicsWorld* world = runtime().platform().physics;
    if (!world) return false;
    const Transform& tf = object().transform();
    const auto* box = object().get_component<Collider>();
    const Vec3 scale = tf.lossy_scale();
    const float half_length = box ? box->size.z * std::abs(scale.z) * 0.5f : 0;
    // A factor of 0.45 instead of 0.5 sets the outer rays just inside the car's sides, at 0.9
    // either way for a width of 2, so a wall alongside is not taken for one ahead. Without a
    // collider all three rays run along the middle.
    const float half_width = box ? box->size.x * std::abs(scale.x) * 0.45f : 0;
    // Above what the car climbs: lower things are steps it drives up onto.
    const Vec3 centre = tf.position() + Vec3{0, climb + 0.1f, 0};
    const Vec3 side{along.z, 0, -along.x};
    RayHit hit;
    for (const float s : {0.0f, -1.0f, 1.0f}) {
        const Vec3 from = centre + side * (s * half_width);
        if (world->ray_cast(from, from + along * (half_length + ahead), &object(), hit))
            return true;
    }
    return false;
}

Vec3 Vehicle::settle(Vec3 to, float dt) {
    PhysicsWorld* world = runtime().platform().physics;
    RayHit hit;
    // The probe lengthens with the fall speed so that a fast fall cannot skip past a floor: at 20
    // m/s and 0.02 s it reaches 0.9 down.
    const float drop = 0.5f + std::abs(fall_speed_) * dt;
    // Starting at climb above the target lets the ray find the top of a step up to that height,
    // and the car is then set onto it. Without a physics world the car counts as falling.
    if (world && world->ray_cast(to + Vec3{0, climb, 0}, to - Vec3{0, drop, 0}, &object(), hit)) {
        grounded_ = true;
        fall_speed_ = 0;
        to.y = hit.point.y;
        return to;
    }
    grounded_ = false;
    // The speed changes before the height does, so the first 0.02 s of a fall already drops the
    // car by about 0.004.
    fall_speed_ -= gravity * dt;
    to.y += fall_speed_ * dt;
    return to;
}

void Vehicle::on_physics_tick() {
    const float dt = static_cast<float>(runtime().clock().delta_time());
    const Input& input = runtime().input();
    const float throttle = driven_ ? std::clamp(input.axis(throttle_axis), -1.0f, 1.0f) : 0;
    const float steer = driven_ ? std::clamp(input.axis(steering_axis), -1.0f, 1.0f) : 0;
    speed_ = pedal(throttle, dt);
    // A car turns as it rolls: the same lock turns it tighter the faster it goes, and the other
    // way round when reversing.
    heading_ =
        std::remainder(heading_ + steer * speed_ / turn_radius * degrees_per_radian * dt, 360.0f);
    const Vec3 f = forward();
    const float travel = speed_ * dt;
    // The probe looks the way the car rolls, so the direction is flipped in reverse and the
    // distance passed on is positive. The next line multiplies by speed_ again, not by travel, so
    // a blocked car stays put yet still settles or falls.
    if (travel != 0 && blocked(travel > 0 ? f : f * -1.0f, std::abs(travel))) speed_ = 0;
    const Vec3 to = settle(object().transform().position() + f * (speed_ * dt), dt);
    const Quat facing = Quat::euler(0, heading_, 0);
    if (auto* body = object().get_component<RigidBody>()) {
        // These are requests that the physics world takes up at its next step, where a kinematic
        // body travels to the new pose; without a body the transform is written directly.
        body->move_position(to);
        body->move_rotation(facing);
    } else {
        object().transform().set_position(to);
        object().transform().set_rotation(facing);
    }
    if (driven_ && chase_camera)
        if (ThirdPersonCamera* rig = camera.get()) rig->yaw = heading_;
}

}  // namespace host
