#pragma once
// The physics world as the runtime's frame sees it: a fixed step, then which colliders overlap.
#include <vector>

#include "host/handle.hpp"

namespace host {

class Collider;

/// One overlap of two colliders in a physics step, as reported by the physics world.
struct ContactPair {
    Ref<Collider> a, b;
};

class ContactSource {
public:
    virtual ~ContactSource() = default;
    /// Advances the simulation by one fixed step of game time.
    virtual void step(double fixed_step) = 0;
    /// Appends every pair of colliders that overlap after the last step.
    virtual void overlaps(std::vector<ContactPair>& out) = 0;
};

}  // namespace host
