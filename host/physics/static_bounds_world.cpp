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

/// What btDbvtBroadphase::setAabb does with a proxy among the moving objects when it is handed the
/// box it has: the tree holds that box already, so the call is counted and the proxy goes to the
/// front of the current stage's list, which keeps it among the moving objects. Done here without
/// the box comparisons and the tree's look, which find nothing to do.
void restage(btDbvtBroadphase& bp, btDbvtProxy& p) {
    ++bp.m_updates_call;
    if (p.links[0])
        p.links[0]->links[1] = p.links[1];
    else
        bp.m_stageRoots[p.stage] = p.links[1];
    if (p.links[1]) p.links[1]->links[0] = p.links[0];
    btDbvtProxy*& front = bp.m_stageRoots[bp.m_stageCurrent];
    p.links[0] = nullptr;
    p.links[1] = front;
    if (front) front->links[0] = &p;
    front = &p;
    p.stage = bp.m_stageCurrent;
}

}  // namespace

void StaticBoundsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    // The box given at adding has no contact margin: the first step works it out as Bullet does.
    mark_unknown(*object);
}

void StaticBoundsWorld::updateAabbs() {
    // Only the dbvt broadphase's stages are known here: with another one, every box is worked out.
    auto* dbvt = dynamic_cast<btDbvtBroadphase*>(getBroadphase());
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (dbvt && settled(*o)) {
            restage(*dbvt, *static_cast<btDbvtProxy*>(o->getBroadphaseHandle()));
            continue;
        }
        updateSingleAabb(o);
        o->setUserIndex3(o->getUpdateRevisionInternal());
    }
}

}  // namespace host
