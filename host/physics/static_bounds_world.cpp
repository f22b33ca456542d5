#include "host/physics/static_bounds_world.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace host {

namespace {

// A collision object's third user index keeps the update revision its box was last worked out at
// (Bullet moves the revision on whenever the pose or the shape is set). Nothing else uses it.
void mark_unknown(btCollisionObject& o) {
    o.setUserIndex3(o.getUpdateRevisionInternal() - 1);
}

/// A plain static collision object (not a body) whose box was worked out at its present pose and
/// shape, and which the broadphase keeps among the moving objects.
bool settled(const btCollisionObject& o) {
    if (o.getInternalType() != btCollisionObject::CO_COLLISION_OBJECT) return false;
    const int flags = o.getCollisionFlags();
    if (!(flags & btCollisionObject::CF_STATIC_OBJECT) ||
        (flags & btCollisionObject::CF_KINEMATIC_OBJECT))
        return false;
    if (o.getUserIndex3() != o.getUpdateRevisionInternal()) return false;
    const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
    return proxy && proxy->stage != btDbvtBroadphase::STAGECOUNT;
}

}  // namespace

void StaticBoundsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    // The box given at adding has no contact margin: the first step works it out as Bullet does.
    mark_unknown(*object);
}

void StaticBoundsWorld::updateAabbs() {
    btBroadphaseInterface& bp = *getBroadphase();
    // Only the dbvt broadphase's stages are known here: with another one, every box is worked out.
    const bool dbvt = dynamic_cast<btDbvtBroadphase*>(&bp) != nullptr;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (dbvt && settled(*o)) {
            // Copies: the broadphase reads the old box while it writes the new one.
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const btVector3 lo = proxy->m_aabbMin;
            const btVector3 hi = proxy->m_aabbMax;
            bp.setAabb(proxy, lo, hi, m_dispatcher1);
            continue;
        }
        updateSingleAabb(o);
        o->setUserIndex3(o->getUpdateRevisionInternal());
    }
}

}  // namespace host
