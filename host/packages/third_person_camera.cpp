#include "host/packages/third_person_camera.hpp"

#include <algorithm>
#include <cmath>

#include "host/packages/third_person_controller.hpp"
#include "host/platform/input.hpp"
#include "host/runtime.hpp"

namespace host {

Vec3 ThirdPersonCamera::focus() const {
    if (const Object* t = target.get()) return t->transform().position() + Vec3{0, height, 0};
    return object().transform().position();
}

float ThirdPersonCamera::clear_distance(Vec3 from, Vec3 back) const {
    PhysicsWorld* world = runtime().platform().physics;
    if (!world || distance <= 0) return distance;
    RayHit hit;
    if (!world->sphere_cast(from, from + back * distance, clearance, target.get(), hit))
        return distance;
    return std::clamp(hit.distance, 0.0f, distance);
}

void ThirdPersonCamera::place(double seconds) {
    const float lo = std::min(min_pitch, max_pitch), hi = std::max(min_pitch, max_pitch);
    pitch = std::clamp(pitch, lo, hi);
    yaw = std::remainder(yaw, 360.0f);
    const Quat look = Quat::euler(pitch, yaw, 0);
    Transform& tf = object().transform();
    tf.set_rotation(look);
    const Object* t = target.get();
    if (!t) return;
    const Vec3 eye = focus();
    const Vec3 back = look.rotate({0, 0, -1});
    const float clear = clear_distance(eye, back);
    if (current_ < 0 || clear <= current_ || !(return_time > 0)) {
        // Blocked (or placed for the first time): straight to where the view is clear, so no
        // frame shows the wall's inside.
        current_ = clear;
    } else {
        // Out again smoothly: most of the way back within return_time, and never faster than
        // the whole distance in return_time, so a view that opens up all at once does not jump.
        const auto dt = static_cast<float>(std::max(0.0, seconds));
        const float eased = (clear - current_) * (1 - std::exp(-3 * dt / return_time));
        current_ = std::min(clear, current_ + std::min(eased, distance * dt / return_time));
    }
    tf.set_position(eye - look.rotate({0, 0, current_}));
}

void ThirdPersonCamera::reset_behind_target() {
    if (const Object* t = target.get()) {
        const Vec3 facing = t->transform().rotation().rotate({0, 0, 1});
        if (facing.x != 0 || facing.z != 0) yaw = heading_of(facing);
    }
    pitch = start_pitch;
    current_ = -1;
    place(0);
}

void ThirdPersonCamera::on_late_tick() {
    const Input& input = runtime().input();
    const double dt = runtime().clock().delta_time();
    const float step = orbit_speed * static_cast<float>(dt);
    yaw += input.axis(yaw_axis) * step;
    pitch += input.axis(pitch_axis) * step;
    place(dt);
}

}  // namespace host
