#pragma once
// Bullet's discrete dynamics world, but a static collider's bounding box is worked out again only
// when it was put somewhere else or given another shape since the last step worked it out.
//
// A house is mostly walls and furniture that never move, and Bullet works out every object's box
// every step. Putting them to sleep instead would move them to the broadphase's tree of fixed
// objects after two steps, and that tree finds contact pairs in another order, which moves what
// rests on them by a fraction of a millimetre. So a static collider that has not moved gets what
// the broadphase would do when Bullet's own update handed it the same box again (worked out from
// the same pose and shape): it stays among the moving objects, and every pair comes in the same
// order as before. Tests step this world beside Bullet's own and compare them bit for bit.
// A static collider is known to have moved by Bullet's update revision, which setWorldTransform and
// setCollisionShape move on: a shape changed in place (its margin or scaling) is not noticed, so
// the physics world makes a new shape instead.
#include <btBulletDynamicsCommon.h>

namespace host {

class StaticBoundsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void updateAabbs() override;
};

}  // namespace host
