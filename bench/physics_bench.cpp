// One frame of physics through the runtime next to Bullet stepping the same world on its own.
//
// Runtime: N crates (1 m boxes, 1 kg) on a static floor, each an object with a Collider and a
// RigidBody, in a runtime whose physics slot is a BulletWorld; one 0.02 s frame (one physics
// step: transforms in, the Bullet step, transforms and velocities back, contacts sorted and
// dispatched to the components) per iteration. Bare: the same floor and crates built directly in
// a btDiscreteDynamicsWorld with the same shapes, filters and settings (no sleeping), one
// stepSimulation of 0.02 s per iteration: the floor under the runtime's figure. Both start with
// the crates dropped 0.5 m and settle them for 2 s before measuring, so the figures are of crates
// at rest, touching the floor (N contacts a step).
//
// Counters: per_body is seconds per crate per frame.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/components/collider.hpp"
#include "host/components/rigid_body.hpp"
#include "host/physics/bullet_world.hpp"
#include "host/runtime.hpp"

namespace {

constexpr double kStep = 0.02;
constexpr int kSettle = 100;

/// Where crate i of n stands: a square grid 1.5 m apart, dropped from 0.5 m.
btVector3 crate_at(int i, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return {1.5f * static_cast<float>(i % side), 1.0f, 1.5f * static_cast<float>(i / side)};
}
float floor_size(int n) {
    return 1.5f * std::ceil(std::sqrt(static_cast<float>(n))) + 4;
}

void set_per_body(benchmark::State& state, int n) {
    state.counters["per_body"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Physics_RuntimeFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    host::BulletWorld world;
    host::Platform platform;
    platform.physics = &world;
    host::Runtime rt(platform);
    host::Object& floor = rt.create_object("Floor");
    const float size = floor_size(n);
    floor.transform().set_local_position({size / 2 - 2, -0.5f, size / 2 - 2});
    floor.add_component<host::Collider>().size = {size, 1, size};
    for (int i = 0; i < n; ++i) {
        host::Object& o = rt.create_object("Crate" + std::to_string(i));
        const btVector3 p = crate_at(i, n);
        o.transform().set_local_position({p.x(), p.y(), p.z()});
        o.add_component<host::Collider>();
        o.add_component<host::RigidBody>();
    }
    for (int i = 0; i < kSettle; ++i)
        rt.step(kStep);
    for (auto _ : state)
        rt.step(kStep);
    set_per_body(state, n);
}

/// The same world in Bullet alone.
class BareWorld {
public:
    explicit BareWorld(int n) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        const float size = floor_size(n);
        floor_shape_ = std::make_unique<btBoxShape>(btVector3(size / 2, 0.5f, size / 2));
        crate_shape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        add(*floor_shape_, 0, btVector3(size / 2 - 2, -0.5f, size / 2 - 2));
        for (int i = 0; i < n; ++i)
            add(*crate_shape_, 1, crate_at(i, n));
    }
    ~BareWorld() {
        for (auto& b : bodies_)
            world_.removeRigidBody(b.get());
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    void step() { world_.stepSimulation(static_cast<btScalar>(kStep), 0); }

private:
    void add(btCollisionShape& shape, float mass, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        const bool fixed = mass == 0;
        world_.addRigidBody(
            body.get(), fixed ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter,
            fixed ? btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter
                  : btBroadphaseProxy::AllFilter);
        bodies_.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::unique_ptr<btCollisionShape> floor_shape_, crate_shape_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

void BM_Physics_BareBulletStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BareWorld world(n);
    for (int i = 0; i < kSettle; ++i)
        world.step();
    for (auto _ : state)
        world.step();
    set_per_body(state, n);
}

}  // namespace

namespace {
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Arg(1000)->MinTime(0.3)->Repetitions(5)->ReportAggregatesOnly(true);
}
}  // namespace

BENCHMARK(BM_Physics_BareBulletStep)->Apply(sizes);
BENCHMARK(BM_Physics_RuntimeFrame)->Apply(sizes);
