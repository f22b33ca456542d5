// StaticBoundsWorld against Bullet's own world: the same scene stepped in both gives the same
// poses bit for bit and the same contact manifolds in the same order, with static colliders that
// stand, one that is moved now and then, one that is added late and one given another shape; and
// a static collider that moved is found where it went (a ray meets it there, not where it was).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/physics/static_bounds_world.hpp"

namespace {

/// One Bullet world with its parts, of either kind, and the objects put in it.
template <class World>
struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    Scene() { world.setGravity(btVector3(0, -9.81f, 0)); }
    ~Scene() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& s : statics)
            world.removeCollisionObject(s.get());
    }

    btCollisionShape* box(btVector3 half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return shapes.back().get();
    }
    btCollisionObject& wall(btVector3 half, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(box(half));
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::DefaultFilter);
        statics.push_back(std::move(o));
        return *statics.back();
    }
    void crate(btVector3 at) {
        btCollisionShape* shape = box(btVector3(0.25f, 0.25f, 0.25f));
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion(0.1f, 0.2f, 0, 1).normalized(), at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }

    /// Every body's pose and, in the dispatcher's order, every manifold's pair and contact count.
    [[nodiscard]] std::vector<std::uint32_t> state() const {
        std::vector<std::uint32_t> out;
        for (const auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            for (int i = 0; i < 3; ++i)
                out.push_back(std::bit_cast<std::uint32_t>(t.getOrigin()[i]));
            const btQuaternion q = t.getRotation();
            for (int i = 0; i < 4; ++i)
                out.push_back(std::bit_cast<std::uint32_t>(q[i]));
        }
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* pm =
                const_cast<btCollisionDispatcher&>(dispatcher).getManifoldByIndexInternal(m);
            out.push_back(static_cast<std::uint32_t>(pm->getBody0()->getWorldArrayIndex()));
            out.push_back(static_cast<std::uint32_t>(pm->getBody1()->getWorldArrayIndex()));
            out.push_back(static_cast<std::uint32_t>(pm->getNumContacts()));
        }
        return out;
    }
};

/// A room of walls with crates falling into a pile; at given steps a wall slides, a shelf is
/// added and a wall gets a taller shape. The same calls on both worlds.
template <class World>
std::vector<std::vector<std::uint32_t>> play(int steps) {
    Scene<World> s;
    s.wall(btVector3(5, 0.5f, 5), btVector3(0, -0.5f, 0));
    btCollisionObject& pusher = s.wall(btVector3(0.1f, 1, 2), btVector3(-1.2f, 1, 0));
    btCollisionObject& post = s.wall(btVector3(0.2f, 0.5f, 0.2f), btVector3(1, 0.5f, 0));
    for (int i = 0; i < 4; ++i)
        s.wall(btVector3(5, 2, 0.1f), btVector3(0, 2, i % 2 ? 5.0f : -5.0f));
    for (int i = 0; i < 12; ++i)
        s.crate(btVector3(-0.6f + 0.3f * (i % 4), 0.5f + 0.6f * (i / 4), 0.1f * (i % 3)));
    std::vector<std::vector<std::uint32_t>> states;
    for (int step = 0; step < steps; ++step) {
        if (step % 40 == 20) {
            btTransform t = pusher.getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0));
            pusher.setWorldTransform(t);
            pusher.setInterpolationWorldTransform(t);
        }
        if (step == 50) s.wall(btVector3(1, 0.05f, 1), btVector3(0, 1.5f, 0));
        if (step == 70) post.setCollisionShape(s.box(btVector3(0.2f, 1.5f, 0.2f)));
        s.world.stepSimulation(0.02f, 0);
        states.push_back(s.state());
    }
    return states;
}

TEST(StaticBoundsWorld, StepsAsBulletsOwnWorldBitForBit) {
    const auto own = play<btDiscreteDynamicsWorld>(150);
    const auto ours = play<host::StaticBoundsWorld>(150);
    ASSERT_EQ(own.size(), ours.size());
    for (std::size_t i = 0; i < own.size(); ++i)
        ASSERT_EQ(own[i], ours[i]) << "after step " << i + 1;
}

TEST(StaticBoundsWorld, AMovedStaticColliderIsMetWhereItWent) {
    Scene<host::StaticBoundsWorld> s;
    btCollisionObject& wall = s.wall(btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 0, 0));
    for (int i = 0; i < 3; ++i)
        s.world.stepSimulation(0.02f, 0);
    auto hits = [&](btVector3 from, btVector3 to) {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        s.world.rayTest(from, to, cb);
        return cb.hasHit();
    };
    ASSERT_TRUE(hits({-2, 0, 0}, {2, 0, 0}));
    wall.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    s.world.stepSimulation(0.02f, 0);
    EXPECT_FALSE(hits({-2, 0, 0}, {2, 0, 0}));
    EXPECT_TRUE(hits({-2, 10, 0}, {2, 10, 0}));
    // Standing there, it keeps its new box step after step.
    for (int i = 0; i < 3; ++i)
        s.world.stepSimulation(0.02f, 0);
    EXPECT_TRUE(hits({-2, 10, 0}, {2, 10, 0}));
    EXPECT_FALSE(hits({-2, 0, 0}, {2, 0, 0}));
}

}  // namespace
