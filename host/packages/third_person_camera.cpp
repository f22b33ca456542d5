/*
 * Turns axis input into yaw and pitch each late tick, then derives the rig's rotation, and its
 * position when there is a target, afresh from those angles.
 */
#include "host/packages/third_person_camera.hpp"

#include <algorithm>
#include <cmath>

#include "host/platform/input.hpp"
#include "host/runtime.hpp"

namespace host {

void ThirdPersonCamera::place() {
    // Ordered first, because std::clamp is undefined when its low bound exceeds its high one.
    const float lo = std::min(min_pitch, max_pitch), hi = std::max(min_pitch, max_pitch);
    pitch = std::clamp(pitch, lo, hi);
    yaw = std::remainder(yaw, 360.0f);
    const Quat look = Quat::euler(pitch, yaw, 0);
    Transform& tf = object().transform();
    tf.set_rotation(look);
    if (const Object* t = target.get()) {
        const Vec3 eye = t->transform().position() + Vec3{0, height, 0};
        tf.set_position(eye - look.rotate({0, 0, distance}));
    }
}

void ThirdPersonCamera::on_late_tick() {
    const Input& input = runtime().input();
    const float step = orbit_speed * static_cast<float>(runtime().clock().delta_time());
    yaw += input.axis(yaw_axis) * step;
    pitch += input.axis(pitch_axis) * step;
    place();
}

}  // namespace host
