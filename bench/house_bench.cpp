// One frame of the physical house during a delivery chore, physics included, next to Bullet
// stepping the same world on its own; and the same frame with 10, 100 and 1,000 extra free boxes.
//
// Runtime: the shipped house (data/build.json, scene 1) on a runtime whose physics slot is a
// BulletWorld, on day 11, whose first chore is the sister's headphones (a delivery against a
// 0:59 countdown). The story's OK is pressed, then every frame the player walks ("Vertical" held
// at +1 for a second, then at -1 for a second, along the hall) and the headphones are thrown up
// at 4 m/s once a second, so they are in flight for 0.8 s of each second and land on the floor
// for the rest. The extra boxes (0.2 m, 0.5 kg, tagged "Weapon", each with a vWeaponConstrain)
// are added to the loaded scene on a 0.5 m grid spread over the floors, clear of the walls, the
// furniture, the player's way and the headphones, and settle for a second before measuring. One
// 0.02 s frame (one physics step, every component of the house) per iteration.
//
// Bare: the same world built directly in a btDiscreteDynamicsWorld from the loaded runtime's
// colliders and bodies as they are when measuring starts: the same shapes, sizes, margins and
// poses, the trigger volumes as collision objects without contact response, what rides on a body
// as kinematic objects that never meet it, the same filter groups, frozen axes and masses, no
// sleeping. Each step sets the capsule's horizontal velocity as the controller would and throws
// the headphones on the same schedule, then one stepSimulation of 0.02 s. No ray casts, no
// contact lists, no components: the floor under the runtime's figure.
//
// BM_House_Frame/N runs the runtime's frames, then as many bare steps on a world mirrored from it
// at the start. Counters: per_frame is seconds per frame (SI prefixes: "40u" is 40 µs); bare is
// seconds per bare step of the same run; ratio is per_frame / bare (the target is at most 1.3);
// objects is the live objects; bodies is the Bullet objects of the world; playing is 1 while the
// chore still runs at the last frame (no result popup). BM_House_BareStep/N is the bare step
// alone.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/walk.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "host/level/build_list.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/physics/bullet_world.hpp"
#include "host/platform/collider.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/platform/rigid_body.hpp"

namespace {

constexpr double kFrame = 0.02;  // one physics step a frame
constexpr int kStoryFrames = 25;
constexpr int kSettleFrames = 50;
constexpr int kTurnFrames = 50;  // the player turns round and the headphones go up this often
constexpr float kThrowSpeed = 4;
constexpr float kBoxSize = 0.2f;
constexpr float kBoxMass = 0.5f;
constexpr float kGrid = 0.5f;
constexpr const char* kFlyer = "Chores/Sister/Headphones/Headphones";

/// What the driver does at frame k of the measurement, in both worlds.
struct Schedule {
    static float walk(long k) { return (k / kTurnFrames) % 2 == 0 ? 1.0f : -1.0f; }
    static bool throw_up(long k) { return k % kTurnFrames == 0; }
};

/// An axis-aligned box in the world.
struct Bounds {
    host::Vec3 lo, hi;
    [[nodiscard]] bool overlaps(const Bounds& b) const {
        return lo.x < b.hi.x && b.lo.x < hi.x && lo.y < b.hi.y && b.lo.y < hi.y && lo.z < b.hi.z &&
               b.lo.z < hi.z;
    }
};

/// Where a box collider of an object lies, whatever the object's rotation.
Bounds bounds_of(const host::Collider& c) {
    const host::Transform& tf = c.object().transform();
    const host::Vec3 scale = tf.lossy_scale();
    const host::Vec3 centre = tf.transform_point(c.center);
    const host::Vec3 h = c.size * scale * 0.5f;
    const host::Quat r = tf.rotation();
    const host::Vec3 ax = r.rotate({h.x, 0, 0}), ay = r.rotate({0, h.y, 0}),
                     az = r.rotate({0, 0, h.z});
    const host::Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                       std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                       std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {centre - e, centre + e};
}

/// Visits every object active in the world, parents before children, in the tree's order.
template <class F>
void each_live_object(const host::Runtime& rt, F&& f) {
    auto visit = [&](auto& self, host::Object& o) -> void {
        if (!o.active_in_world()) return;
        f(o);
        for (const auto& c : o.children())
            self(self, *c);
    };
    for (const auto& root : rt.roots())
        visit(visit, *root);
}

/// The live colliders of an object and its first live body, as the physics world takes them.
struct LiveParts {
    std::vector<const host::Collider*> colliders;
    const host::RigidBody* body = nullptr;
    explicit LiveParts(const host::Object& o) {
        for (const auto& c : o.components()) {
            if (!c->is_active_and_enabled()) continue;
            if (const auto* col = dynamic_cast<const host::Collider*>(c.get()))
                colliders.push_back(col);
            else if (const auto* rb = dynamic_cast<const host::RigidBody*>(c.get()); rb && !body)
                body = rb;
        }
    }
};

/// The shipped house on day 11, its story closed, with n extra boxes settled on its floors.
struct PhysicalHouse {
    // Everything here outlives the runtime, which holds the build list's templates and the slots.
    host::HeadlessPlatform headless;
    host::BulletWorld physics;
    host::BuildList list;
    std::unique_ptr<host::Runtime> rt;
    host::Object* player = nullptr;
    host::RigidBody* flyer = nullptr;
    bool ok = false;

    explicit PhysicalHouse(int boxes) {
        host::Platform slots = headless.platform();
        slots.physics = &physics;
        rt = app::make_game_runtime(slots);
        // As data/scenarios/headphones.json seeds it: day 11 begins with the headphones.
        rt->store().set_int("curr_Day_No", 10);
        rt->store().set_int("Start_Index_of_All_Payable_Tasks_List", 40);
        if (!app::open_scene(list, *rt, std::string(CHORES_SOURCE_DIR) + "/data/build.json", 1,
                             std::cerr))
            return;
        for (int i = 0; i < kStoryFrames; ++i)
            rt->step(kFrame);
        GameManager* gm = GameManager::Instance.get();
        host::Object* thing = rt->find(kFlyer);
        player = app::find_player(*rt);
        flyer = thing ? thing->get_component<host::RigidBody>() : nullptr;
        if (!gm || !player || !flyer || !thing->active_in_world()) return;
        gm->Story_Ok();
        add_boxes(boxes);
        for (int i = 0; i < kSettleFrames; ++i)
            rt->step(kFrame);
        ok = placed_boxes == boxes;
    }

    /// Frame k of the measurement.
    void frame(long k) {
        rt->input().set_axis(host::ThirdPersonController::vertical_axis, Schedule::walk(k));
        if (Schedule::throw_up(k)) flyer->set_velocity({0, kThrowSpeed, 0});
        rt->step(kFrame);
    }

    [[nodiscard]] bool playing() const { return !Game_Manager::Instance().IsPopup; }

    int placed_boxes = 0;

private:
    /// The boxes on a grid over the house's floors, every cell clear of solid static colliders,
    /// the player's way and the headphones; n of them, spread evenly over the free cells.
    void add_boxes(int n) {
        if (n == 0) return;
        std::vector<Bounds> taken;
        each_live_object(*rt, [&](host::Object& o) {
            const LiveParts parts(o);
            if (parts.body) return;
            for (const host::Collider* c : parts.colliders)
                if (!c->is_trigger && c->shape == host::Collider::Shape::box)
                    taken.push_back(bounds_of(*c));
        });
        const host::Vec3 from = player->transform().position();
        taken.push_back({{from.x - 1, 0, from.z - 1}, {from.x + 1, 2, from.z + 3}});
        const host::Vec3 at = flyer->object().transform().position();
        taken.push_back({{at.x - 1, 0, at.z - 1}, {at.x + 1, 2, at.z + 1}});
        std::vector<host::Vec3> cells;
        const float half = kBoxSize / 2;
        for (float z = -7.5f; z <= 7.5f; z += kGrid)
            for (float x = -11.5f; x <= 11.5f; x += kGrid) {
                const Bounds cell{{x - half - 0.15f, 0.02f, z - half - 0.15f},
                                  {x + half + 0.15f, 0.3f, z + half + 0.15f}};
                if (std::none_of(taken.begin(), taken.end(),
                                 [&](const Bounds& b) { return b.overlaps(cell); }))
                    cells.push_back({x, half + 0.01f, z});
            }
        if (cells.size() < static_cast<std::size_t>(n)) return;
        host::Object& group = rt->create_object("FreeBoxes");
        for (int i = 0; i < n; ++i) {
            const auto cell =
                static_cast<std::size_t>(i) * cells.size() / static_cast<std::size_t>(n);
            host::Object& box = rt->create_object("Box" + std::to_string(i), &group);
            box.set_tag("Weapon");
            box.transform().local_position = cells[cell];
            box.add_component<host::Collider>().size = {kBoxSize, kBoxSize, kBoxSize};
            box.add_component<host::RigidBody>().mass = kBoxMass;
            box.add_component<vWeaponConstrain>().Name = "Box";
            ++placed_boxes;
        }
    }
};

/// The same world in Bullet alone, mirrored from the runtime's live colliders and bodies.
class BareHouse {
public:
    explicit BareHouse(const PhysicalHouse& house) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        const auto* controller = house.player->get_component<host::ThirdPersonController>();
        const host::Vec3 f = controller->forward() * controller->walk_speed;
        walk_ = btVector3(f.x, 0, f.z);
        each_live_object(*house.rt, [&](host::Object& o) { mirror(o, house); });
    }
    ~BareHouse() {
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
            if (auto* rb = btRigidBody::upcast(it->get()))
                world_.removeRigidBody(rb);
            else
                world_.removeCollisionObject(it->get());
        }
    }
    BareHouse(const BareHouse&) = delete;
    BareHouse& operator=(const BareHouse&) = delete;

    [[nodiscard]] bool ok() const { return player_ && flyer_; }
    [[nodiscard]] int object_count() const { return world_.getNumCollisionObjects(); }

    /// Step k of the measurement.
    void step(long k) {
        const btVector3 v = player_->getLinearVelocity();
        player_->setLinearVelocity(btVector3(0, v.y(), 0) + walk_ * Schedule::walk(k));
        if (Schedule::throw_up(k)) flyer_->setLinearVelocity(btVector3(0, kThrowSpeed, 0));
        world_.stepSimulation(static_cast<btScalar>(kFrame), 0);
    }

private:
    static btVector3 bt(host::Vec3 v) { return {v.x, v.y, v.z}; }
    static btTransform pose(const host::Object& o, host::Vec3 offset) {
        const host::Quat r = o.transform().rotation();
        return btTransform(btQuaternion(r.x, r.y, r.z, r.w),
                           bt(o.transform().position() + r.rotate(offset)));
    }

    /// The collider's shape at the object's scale, with the margins the game's world gives it.
    btCollisionShape& shape_of(const host::Collider& c, host::Vec3 scale) {
        const host::Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        std::unique_ptr<btCollisionShape> shape;
        switch (c.shape) {
            case host::Collider::Shape::sphere:
                shape =
                    std::make_unique<btSphereShape>(c.size.x * 0.5f * std::max({s.x, s.y, s.z}));
                break;
            case host::Collider::Shape::capsule: {
                const float radius = c.size.x * 0.5f * std::max(s.x, s.z);
                shape = std::make_unique<btCapsuleShape>(
                    radius, std::max(c.size.y * s.y - 2 * radius, 0.0f));
                break;
            }
            case host::Collider::Shape::box: {
                const host::Vec3 h = c.size * s * 0.5f;
                auto box = std::make_unique<btBoxShape>(bt(h));
                box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
                shape = std::move(box);
                break;
            }
        }
        shapes_.push_back(std::move(shape));
        return *shapes_.back();
    }

    void mirror(const host::Object& o, const PhysicalHouse& house) {
        const LiveParts parts(o);
        if (parts.colliders.empty() && !parts.body) return;
        const host::Vec3 scale = o.transform().lossy_scale();
        btRigidBody* own = parts.body ? add_body(o, *parts.body, parts.colliders, scale) : nullptr;
        if (own) bodies_[&o] = own;
        btRigidBody* carrier = nullptr;
        if (!parts.body)
            for (const host::Object* p = o.parent(); p && !carrier; p = p->parent())
                if (auto it = bodies_.find(p); it != bodies_.end()) carrier = it->second;
        const bool moves = own || carrier;
        for (const host::Collider* c : parts.colliders) {
            if (own && !c->is_trigger) continue;
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(&shape_of(*c, scale));
            obj->setWorldTransform(pose(o, c->center * scale));
            obj->setInterpolationWorldTransform(obj->getWorldTransform());
            int flags = moves ? btCollisionObject::CF_KINEMATIC_OBJECT
                              : btCollisionObject::CF_STATIC_OBJECT;
            if (c->is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            if (moves) obj->setActivationState(DISABLE_DEACTIVATION);
            if (own) {
                obj->setIgnoreCollisionCheck(own, true);
                own->setIgnoreCollisionCheck(obj.get(), true);
            }
            if (carrier) obj->setIgnoreCollisionCheck(carrier, true);
            world_.addCollisionObject(obj.get(), moves ? kinematic_group : static_group,
                                      moves ? all_groups : static_meets);
            objects_.push_back(std::move(obj));
        }
        if (&o == house.player) player_ = own;
        if (&o == &house.flyer->object()) flyer_ = own;
    }

    btRigidBody* add_body(const host::Object& o, const host::RigidBody& body,
                          const std::vector<const host::Collider*>& colliders, host::Vec3 scale) {
        std::vector<const host::Collider*> solids;
        for (const host::Collider* c : colliders)
            if (!c->is_trigger) solids.push_back(c);
        btCollisionShape* shape = nullptr;
        host::Vec3 offset;
        if (solids.size() == 1) {
            shape = &shape_of(*solids.front(), scale);
            offset = solids.front()->center * scale;
        } else {
            auto compound = std::make_unique<btCompoundShape>();
            for (const host::Collider* c : solids)
                compound->addChildShape(
                    btTransform(btQuaternion::getIdentity(), bt(c->center * scale)),
                    &shape_of(*c, scale));
            shape = compound.get();
            shapes_.push_back(std::move(compound));
        }
        const float mass = body.is_kinematic ? 0.0f : body.mass;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose(o, offset);
        auto rb = std::make_unique<btRigidBody>(info);
        if (body.is_kinematic)
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        if (!body.use_gravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        world_.addRigidBody(rb.get(), body.is_kinematic ? kinematic_group : dynamic_group,
                            all_groups);
        if (!body.use_gravity) rb->setGravity(btVector3(0, 0, 0));
        const unsigned frozen = body.frozen_axes();
        auto axes = [](unsigned bits) {
            return btVector3(bits & 1u ? 0.0f : 1.0f, bits & 2u ? 0.0f : 1.0f,
                             bits & 4u ? 0.0f : 1.0f);
        };
        rb->setLinearFactor(axes(frozen & host::RigidBody::position_bits));
        rb->setAngularFactor(axes((frozen & host::RigidBody::rotation_bits) >> 3));
        if (!body.is_kinematic) {
            rb->setLinearVelocity(bt(body.velocity()) * rb->getLinearFactor());
            rb->setAngularVelocity(bt(body.angular_velocity()) * rb->getAngularFactor());
        }
        btRigidBody* raw = rb.get();
        objects_.push_back(std::move(rb));
        return raw;
    }

    // The game's world's filter groups: static colliders meet only what moves.
    static constexpr int dynamic_group = btBroadphaseProxy::DefaultFilter;
    static constexpr int static_group = btBroadphaseProxy::StaticFilter;
    static constexpr int kinematic_group = btBroadphaseProxy::KinematicFilter;
    static constexpr int all_groups = dynamic_group | static_group | kinematic_group;
    static constexpr int static_meets = dynamic_group | kinematic_group;

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;  // bodies among them
    std::unordered_map<const host::Object*, btRigidBody*> bodies_;
    btRigidBody* player_ = nullptr;
    btRigidBody* flyer_ = nullptr;
    btVector3 walk_;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The house with state.range(0) extra boxes and its bare mirror; without the mirror (and the
/// benchmark skipped, saying why) when either cannot be made.
struct HouseAndBare {
    PhysicalHouse house;
    std::optional<BareHouse> bare;

    explicit HouseAndBare(benchmark::State& state) : house(static_cast<int>(state.range(0))) {
        if (!house.ok) {
            state.SkipWithError("the house did not load, or its chore or boxes are missing");
            return;
        }
        bare.emplace(house);
        if (bare->ok()) return;
        bare.reset();
        state.SkipWithError("the bare world has no player or no headphones");
    }
};

void set_per_frame(benchmark::State& state, long frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_House_Frame(benchmark::State& state) {
    HouseAndBare worlds(state);
    if (!worlds.bare) return;
    PhysicalHouse& house = worlds.house;
    long k = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        house.frame(k++);
    const double runtime_s = seconds_since(start);
    const auto bare_start = std::chrono::steady_clock::now();
    for (long i = 0; i < k; ++i)
        worlds.bare->step(i);
    const double bare_s = seconds_since(bare_start);

    set_per_frame(state, k);
    state.counters["bare"] = bare_s / static_cast<double>(k);
    state.counters["ratio"] = runtime_s / bare_s;
    state.counters["objects"] = static_cast<double>(house.rt->handles().live_count());
    state.counters["bodies"] = static_cast<double>(house.physics.object_count());
    state.counters["playing"] = house.playing() ? 1 : 0;
}

void BM_House_BareStep(benchmark::State& state) {
    HouseAndBare worlds(state);
    if (!worlds.bare) return;
    long k = 0;
    for (auto _ : state)
        worlds.bare->step(k++);
    set_per_frame(state, k);
    state.counters["bodies"] = worlds.bare->object_count();
}

// 2,000 frames are 40 s of play: with the 1.5 s before them, the 0:59 countdown still runs.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Iterations(2000)->Repetitions(5)->UseRealTime();
    b->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_House_BareStep)->Apply(sizes);
BENCHMARK(BM_House_Frame)->Apply(sizes);
