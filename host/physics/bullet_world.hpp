#pragma once
// The game's physics world, on Bullet: the runtime's physics slot (Platform::physics).
//
//   host::BulletWorld physics;              // outlives the runtime, like every platform slot
//   host::Platform p = headless.platform();
//   p.physics = &physics;
//   host::Runtime rt(p);
//
// Each object with live colliders or a live rigid body is one entry: a dynamic or kinematic body
// (its solid colliders are the body's shape, its triggers ride along with it) or a set of static
// colliders. An entry is built again when a collider or body of its object joins or leaves (before
// the simulation is next stepped or asked anything: what left is gone from then on), and at the
// next step when a collider's fields, the object's scale or a body's kind have changed. Each step:
//   1. static colliders, triggers riding a body and kinematic bodies are put where their objects'
//      transforms now are; a dynamic body whose transform code moved is put there too; what code
//      asked of each body (velocity, force, move_position) goes in;
//   2. the simulation advances by exactly the fixed step (one Bullet step, no interpolation);
//   3. dynamic bodies write their position and rotation back into their objects' transforms and
//      their velocities into their RigidBody.
// Entries are walked in the order of their slots and Bullet is handed everything in that order,
// so the same calls give the same simulation, bit for bit.
#include <cstddef>
#include <memory>

#include "host/math.hpp"
#include "host/platform/physics_world.hpp"

namespace host {

class BulletWorld final : public PhysicsWorld {
public:
    /// Contact points closer than this (metres) count as touching.
    static constexpr float touch_distance = 0.01f;
    /// A dynamic body whose colliders start overlapping this many dynamic bodies already in the
    /// simulation is left out of it, with an error line: each overlapping pair costs memory and
    /// time every step, so a pile at one spot would cost the square of its count.
    static constexpr std::size_t max_overlapping_bodies = 64;

    BulletWorld();
    ~BulletWorld() override;
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void step(double fixed_step) override;
    void overlaps(std::vector<ContactPair>& out) override;
    void add(Collider& collider) override;
    void remove(Collider& collider) override;
    void add(RigidBody& body) override;
    void remove(RigidBody& body) override;
    /// Against the simulation as the last step left it (and what joined since).
    bool ray_cast(Vec3 from, Vec3 to, const Object* ignore, RayHit& hit) override;
    /// The same question, stopping at the first solid collider met.
    bool ray_hits(Vec3 from, Vec3 to, const Object* ignore) override;
    /// A sphere swept along the segment, against the same simulation; one that starts already
    /// touching a collider hits it at distance 0.
    bool sphere_cast(Vec3 from, Vec3 to, float radius, const Object* ignore, RayHit& hit) override;

    /// Metres per second squared; (0, -9.81, 0) to begin with.
    [[nodiscard]] Vec3 gravity() const;
    void set_gravity(Vec3 g);
    /// Whether the collider is in the simulation now.
    [[nodiscard]] bool simulates(const Collider& collider) const;
    /// Bullet collision objects in the simulation now: one per body and per static or riding
    /// collider.
    [[nodiscard]] std::size_t object_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
