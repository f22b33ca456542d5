/*
 * Keeps the physics world in step with which colliders are live, and words the rule for a
 * collider's size, where an empty text means the size is fine.
 */
#include "host/components/collider.hpp"

#include <cmath>

#include "host/platform/physics_world.hpp"
#include "host/quote.hpp"
#include "host/runtime.hpp"

namespace host {

std::string vector_text(const Vec3& v) {
    return "[" + number_text(v.x) + ", " + number_text(v.y) + ", " + number_text(v.z) + "]";
}

// A platform may have no physics world; enabling then registers nothing.
void Collider::on_enable() {
    if (PhysicsWorld* w = runtime().platform().physics) w->add(*this);
}

void Collider::on_disable() {
    if (PhysicsWorld* w = runtime().platform().physics) w->remove(*this);
}

std::string Collider::size_problem(const Vec3& size) {
    // Written so that a NaN fails too.
    if (size.x > 0 && size.y > 0 && size.z > 0 && std::isfinite(size.x) && std::isfinite(size.y) &&
        std::isfinite(size.z))
        return {};
    return "a collider's size must be more than 0 m in every axis, found " + vector_text(size);
}

}  // namespace host
