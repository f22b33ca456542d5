#pragma once
// A rigid body: puts its object under the physics world's control. A dynamic body (the default)
// falls under gravity, is pushed by contacts, forces and impulses, and the world writes its
// position and rotation back into the object's transform after every physics step. A kinematic
// body follows its object's transform (a held item parented to the hand follows the hand) and
// pushes dynamic bodies out of its way without being pushed back. The colliders of its object move
// with it; an object without a live rigid body has static colliders.
//
// Velocities and constraints are kept here, so they read back what was set even before the next
// step; the world takes what code asked for at the start of each step and reports the motion at
// its end.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/component.hpp"
#include "host/math.hpp"
#include "host/type_registry.hpp"

namespace host {

class RigidBody : public Component {
public:
    /// What a constraint freezes: one axis of position or rotation (world axes), every axis of
    /// one of them, or everything.
    enum class Freeze {
        position_x,
        position_y,
        position_z,
        rotation_x,
        rotation_y,
        rotation_z,
        position,
        rotation,
        all
    };
    friend std::span<const std::string_view> enum_names(Freeze) {
        static constexpr std::string_view names[] = {"position_x", "position_y", "position_z",
                                                     "rotation_x", "rotation_y", "rotation_z",
                                                     "position",   "rotation",   "all"};
        return names;
    }
    /// Bits of frozen_axes(): position x, y, z, then rotation x, y, z.
    static constexpr unsigned position_bits = 0b000111, rotation_bits = 0b111000;

    float mass = 1;  // kilograms; more than 0
    bool use_gravity = true;
    bool is_kinematic = false;
    /// What is frozen; may change at any time (the game freezes what the player holds).
    std::vector<Freeze> constraints;

    // ---- motion ----
    /// Metres per second, world axes.
    [[nodiscard]] Vec3 velocity() const { return velocity_; }
    void set_velocity(Vec3 v);
    /// Radians per second about each world axis.
    [[nodiscard]] Vec3 angular_velocity() const { return angular_velocity_; }
    void set_angular_velocity(Vec3 w);
    /// A force in newtons, applied at the centre of mass through the next physics step.
    void add_force(Vec3 newtons);
    /// An impulse in newton seconds at the centre of mass: the velocity changes by impulse / mass
    /// at once (frozen axes excepted). Nothing for a kinematic body.
    void add_impulse(Vec3 newton_seconds);
    /// Moves the body to this world position at the next physics step; a kinematic body pushes
    /// what is in its way as it goes.
    void move_position(Vec3 world);
    void move_rotation(Quat world);

    // ---- constraints ----
    void freeze(Freeze what);
    void unfreeze(Freeze what);
    void unfreeze_all() { constraints.clear(); }
    /// The frozen axes as bits (position_bits, rotation_bits).
    [[nodiscard]] unsigned frozen_axes() const;

    // ---- named operations, for level data and scenarios ----
    void FreezeAll() { freeze(Freeze::all); }
    void UnfreezeAll() { unfreeze_all(); }
    void SetKinematic(bool on) { is_kinematic = on; }
    void SetUseGravity(bool on) { use_gravity = on; }
    void Stop();  // velocity and angular velocity to 0

    void on_enable() override;
    void on_disable() override;

    /// What is wrong with a mass, in words; empty when it is more than 0.
    static std::string mass_problem(const float& kg);

    static void describe(TypeBuilder<RigidBody>& t) {
        t.field("mass", &RigidBody::mass, &RigidBody::mass_problem);
        t.field("use_gravity", &RigidBody::use_gravity);
        t.field("is_kinematic", &RigidBody::is_kinematic);
        t.field("constraints", &RigidBody::constraints);
        t.op("FreezeAll", &RigidBody::FreezeAll);
        t.op("UnfreezeAll", &RigidBody::UnfreezeAll);
        t.op("SetKinematic", &RigidBody::SetKinematic);
        t.op("SetUseGravity", &RigidBody::SetUseGravity);
        t.op("Stop", &RigidBody::Stop);
    }

    // ---- the physics world's side ----
    /// What code asked for since the last step; taking it clears it.
    struct Requests {
        Vec3 force;
        bool velocity_set = false;  // velocity_ / angular_velocity_ were set or changed
        bool move_position = false, move_rotation = false;
        Vec3 position;
        Quat rotation;
    };
    Requests take_requests() { return std::exchange(requests_, {}); }
    /// The motion at the end of a step.
    void report_motion(Vec3 velocity, Vec3 angular_velocity) {
        velocity_ = velocity;
        angular_velocity_ = angular_velocity;
    }

private:
    /// v with its frozen components (of position_bits or rotation_bits, shifted to bit 0) at 0.
    [[nodiscard]] static Vec3 masked(Vec3 v, unsigned frozen);

    Vec3 velocity_, angular_velocity_;
    Requests requests_;
};

}  // namespace host
