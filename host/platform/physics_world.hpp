#pragma once
// The physics world as the runtime sees it: colliders and rigid bodies join and leave it as they
// become live and stop being live, it advances by one fixed step at a time, and after each step it
// lists the pairs of colliders that touch. The runtime compares that list with the previous
// step's and tells the components of both objects (see Runtime::run_physics).
//
// host::BulletWorld (host/physics/bullet_world.hpp) is the simulation the game runs on; tests may
// hand the runtime a world of their own that reports whichever pairs they like.
#include <vector>

#include "host/handle.hpp"
#include "host/math.hpp"

namespace host {

class Collider;
class Object;
class RigidBody;

/// Two colliders that touch (or, with a trigger among them, overlap) after a physics step.
struct ContactPair {
    Ref<Collider> a, b;
};

/// Where a ray first meets a solid collider.
struct RayHit {
    Ref<Collider> collider;
    Vec3 point;          // world position of the hit
    Vec3 normal;         // the surface's world normal there
    float distance = 0;  // metres from the ray's start
};

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    /// Advances the simulation by one fixed step of game time.
    virtual void step(double fixed_step) = 0;
    /// Appends every pair of colliders that touch after the last step, in any order.
    virtual void overlaps(std::vector<ContactPair>& out) = 0;

    /// A collider became live (enabled on an object active in the world): it takes part from the
    /// next step on.
    virtual void add(Collider& /*collider*/) {}
    /// A collider stopped being live (disabled, its object deactivated, or destroyed): it is out
    /// of the simulation from now on.
    virtual void remove(Collider& /*collider*/) {}
    /// The same for rigid bodies: an object without a live one holds static colliders.
    virtual void add(RigidBody& /*body*/) {}
    virtual void remove(RigidBody& /*body*/) {}

    /// The first solid collider on the segment from `from` to `to`, skipping triggers and the
    /// colliders of `ignore` (the one asking, as a character feeling for the floor under it).
    /// False when nothing is in the way, as in a world without queries.
    virtual bool ray_cast(Vec3 /*from*/, Vec3 /*to*/, const Object* /*ignore*/, RayHit& /*hit*/) {
        return false;
    }
    /// Whether ray_cast would find a collider, for a probe that needs no more (a character's
    /// feel for the floor): a world may answer it without looking for the nearest.
    virtual bool ray_hits(Vec3 from, Vec3 to, const Object* ignore) {
        RayHit hit;
        return ray_cast(from, to, ignore, hit);
    }
    /// The first solid collider a sphere of `radius` meets as it moves from `from` to `to`,
    /// skipping triggers and the colliders of `ignore`: hit.distance is how far the sphere's
    /// centre got before it touched, hit.point where it touched. For a camera that must keep clear
    /// of walls, which a thin ray would let it graze. False when nothing is in the way, as in a
    /// world without queries.
    virtual bool sphere_cast(Vec3 /*from*/, Vec3 /*to*/, float /*radius*/, const Object* /*ignore*/,
                             RayHit& /*hit*/) {
        return false;
    }
};

}  // namespace host
