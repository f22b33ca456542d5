#pragma once
// Bullet's discrete dynamics world, but a static collider's bounding box is worked out again only
// when it was put somewhere else or given another shape since the last step worked it out.
//
// A house is mostly walls and furniture that never move, and Bullet works out every object's box
// every step. Putting them to sleep instead would move them to the broadphase's tree of fixed
// objects after two steps, and that tree finds contact pairs in another order, which moves what
// rests on them by a fraction of a millimetre. So a static collider that has not moved is handed
// to the broadphase again with the box it already has: exactly what Bullet's own update hands it
// (the same box, worked out from the same pose and shape), so the broadphase does the same work on
// it and keeps it among the moving objects, and every pair comes in the same order as before.
#include <btBulletDynamicsCommon.h>

namespace host {

class StaticBoundsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void updateAabbs() override;
};

}  // namespace host
