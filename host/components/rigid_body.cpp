/*
 * Keeps a body's velocities, constraints and requests between physics steps. Velocity setters
 * change the stored value at once and flag it, while forces and moves wait in requests_ until
 * take_requests hands them over and clears them.
 */
#include "host/components/rigid_body.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/platform/physics_world.hpp"
#include "host/runtime.hpp"

namespace host {

namespace {
constexpr unsigned bits_of(RigidBody::Freeze f) {
    switch (f) {
        case RigidBody::Freeze::position:
            return RigidBody::position_bits;
        case RigidBody::Freeze::rotation:
            return RigidBody::rotation_bits;
        case RigidBody::Freeze::all:
            return RigidBody::position_bits | RigidBody::rotation_bits;
        default:
            // Relies on the single axes being the enumeration's first six values, in bit order:
            // rotation_y is 4 and gives 0b010000.
            return 1u << static_cast<unsigned>(f);
    }
}
}  // namespace

unsigned RigidBody::frozen_axes() const {
    unsigned bits = 0;
    for (Freeze f : constraints)
        bits |= bits_of(f);
    return bits;
}

Vec3 RigidBody::masked(Vec3 v, unsigned frozen) {
    return {frozen & 1u ? 0.0f : v.x, frozen & 2u ? 0.0f : v.y, frozen & 4u ? 0.0f : v.z};
}

void RigidBody::set_velocity(Vec3 v) {
    velocity_ = masked(v, frozen_axes() & position_bits);
    requests_.velocity_set = true;
}

void RigidBody::set_angular_velocity(Vec3 w) {
    // masked tests bits 0 to 2 only, so the rotation bits move down by three: a frozen rotation_y,
    // 16, becomes 2 and zeroes w.y.
    angular_velocity_ = masked(w, (frozen_axes() & rotation_bits) >> 3);
    requests_.velocity_set = true;
}

void RigidBody::add_force(Vec3 newtons) {
    requests_.force = requests_.force + newtons;
}

void RigidBody::add_impulse(Vec3 newton_seconds) {
    // Written as !(mass > 0) so that a NaN mass is turned away too, along with the zero that would
    // break the division below.
    if (is_kinematic || !(mass > 0)) return;
    set_velocity(velocity_ + newton_seconds * (1.0f / mass));
}

void RigidBody::move_position(Vec3 world) {
    requests_.move_position = true;
    requests_.position = world;
}

void RigidBody::move_rotation(Quat world) {
    requests_.move_rotation = true;
    requests_.rotation = world;
}

void RigidBody::freeze(Freeze what) {
    if (std::find(constraints.begin(), constraints.end(), what) == constraints.end())
        constraints.push_back(what);
}

void RigidBody::unfreeze(Freeze what) {
    // Unfreezing one axis of a group that is frozen as a whole keeps the group's other axes.
    unsigned keep = frozen_axes() & ~bits_of(what);
    // The list is rebuilt from single axes: with all frozen (63), unfreezing position_y (2) keeps
    // 61, which becomes five entries.
    constraints.clear();
    for (unsigned i = 0; i < 6; ++i)
        if (keep & (1u << i)) constraints.push_back(static_cast<Freeze>(i));
}

void RigidBody::Stop() {
    set_velocity({});
    set_angular_velocity({});
}

void RigidBody::on_enable() {
    if (PhysicsWorld* w = runtime().platform().physics) w->add(*this);
}

void RigidBody::on_disable() {
    if (PhysicsWorld* w = runtime().platform().physics) w->remove(*this);
}

std::string RigidBody::mass_problem(const float& kg) {
    if (kg > 0 && std::isfinite(kg)) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(kg));
    return std::string("a rigid body's mass must be more than 0 kg, found ") + buf;
}

}  // namespace host
