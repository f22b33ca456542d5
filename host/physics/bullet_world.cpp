#include "host/physics/bullet_world.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/components/collider.hpp"
#include "host/components/rigid_body.hpp"
#include "host/object.hpp"
#include "host/physics/static_bounds_world.hpp"
#include "host/runtime.hpp"
#include "host/slot_map.hpp"

namespace host {

namespace {

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 from_bt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat from_bt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
Vec3 abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

/// A pose in the world: an object's position and rotation, with the offset of a shape in it.
btTransform placed(Vec3 position, Quat rotation, Vec3 offset) {
    return btTransform(bt(rotation), bt(position + rotation.rotate(offset)));
}

// Filter groups: static colliders meet only what moves; bodies and what rides them meet all.
constexpr int dynamic_group = btBroadphaseProxy::DefaultFilter;
constexpr int static_group = btBroadphaseProxy::StaticFilter;
constexpr int kinematic_group = btBroadphaseProxy::KinematicFilter;
constexpr int all_groups = dynamic_group | static_group | kinematic_group;
constexpr int static_meets = dynamic_group | kinematic_group;

/// An object's world position, rotation and lossy scale, kept with what they were worked out from:
/// the transform stamps of the object and of each ancestor up to its root. They depend on nothing
/// else, so while those stay the same the figures are the ones worked out before, and walls and
/// furniture that never move cost a comparison of stamps a step instead of the sums.
struct Pose {
    struct Level {
        const Object* object;  // only ever compared: it may be gone by the next look
        std::uint64_t stamp;   // no two writes share one, so an object made since has another
    };

    std::vector<Level> chain;  // the object first, its root last
    bool known = false;
    /// Moves on whenever the chain of objects up to the root is another one (the object or an
    /// ancestor was moved under another parent).
    std::uint32_t lineage = 0;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    /// Moves on each time the figures are worked out again.
    std::uint64_t worked_out = 0;

    /// Whether the objects up to the root and their stamps are the ones last seen.
    [[nodiscard]] bool unchanged(const Object& o) const {
        const Object* p = &o;
        for (const Level& level : chain) {
            if (p != level.object || p->transform().stamp() != level.stamp) return false;
            p = p->parent();
        }
        return p == nullptr;
    }

    /// The pose of o now, worked out again only when a local value on its way up was written.
    const Pose& of(const Object& o) {
        if (known && unchanged(o)) return *this;
        std::size_t depth = 0;
        bool same = known;
        bool same_line = known;
        for (const Object* p = &o; p; p = p->parent(), ++depth) {
            const Level now{p, p->transform().stamp()};
            if (same && depth < chain.size() && chain[depth].stamp == now.stamp &&
                chain[depth].object == p)
                continue;
            same = false;
            if (depth < chain.size()) {
                if (chain[depth].object != p) same_line = false;
                chain[depth] = now;
            } else {
                same_line = false;
                chain.push_back(now);
            }
        }
        if (depth != chain.size()) same_line = false;
        if (!same_line) ++lineage;
        if (same && depth == chain.size()) return *this;
        chain.resize(depth);
        const Transform& t = o.transform();
        position = t.position();
        rotation = t.rotation();
        scale = t.lossy_scale();
        known = true;
        ++worked_out;
        return *this;
    }
};

/// One collider of an entry as it was built.
struct Part {
    Ref<Collider> collider;
    Collider::Shape shape = Collider::Shape::box;
    Vec3 size, center;
    bool trigger = false;
    bool left_out = false;  // its size was not usable: in the entry, not in the simulation
    Vec3 offset;            // center at the object's scale
    std::unique_ptr<btCollisionShape> bt_shape;
    /// Its own collision object: a static collider or a trigger riding a body. Null for a body's
    /// solid collider, which is (part of) the body's shape.
    std::unique_ptr<btCollisionObject> own;
};

/// An object with live colliders or a live rigid body.
struct Entry {
    Ref<Object> object;
    Vec3 scale;  // lossy scale the shapes were built at
    std::vector<Part> parts;

    // The body, when the object has a live one (and its mass is usable).
    Ref<RigidBody> body;
    bool body_left_out = false;  // there is one, but its mass is not usable: static colliders
    bool kinematic = false;
    float mass = 0;
    bool gravity = true;
    unsigned frozen = 0;
    std::unique_ptr<btCompoundShape> compound;  // the shape unless a single solid collider is
    std::unique_ptr<btRigidBody> rigid;
    // Without a body of its own, the entry of the nearest ancestor with one: the colliders ride
    // along with that body (a trigger on a child of the player), and never meet it. -1: none.
    int carrier = -1;
    const btRigidBody* carrier_rigid = nullptr;
    // The pose's lineage and the world's bodies_version when the carrier was last found: while
    // both stay, no ancestor can have gained or lost a body, so it is still the one.
    std::uint32_t carrier_lineage = 0, carrier_bodies = 0;
    int single = -1;            // the part that is the body's whole shape, or -1 for the compound
    std::vector<int> children;  // compound child -> part
    Vec3 body_offset;           // the single part's offset: where the body sits in the object

    // The object's pose as last given to the simulation or taken from it.
    Vec3 position;
    Quat rotation;
    Pose pose;  // its transform's world values, as last worked out
    // pose.worked_out when the entry's scale and place were last held against the pose: while it
    // stays, they still match it and need no comparing. ~0: to be compared.
    std::uint64_t compared_at = ~std::uint64_t{0};
    bool dirty = false;  // to be built again from what is live on the object

    [[nodiscard]] bool dynamic() const { return rigid && !kinematic; }
    /// Whether its colliders move: its own body's, or a body it rides on.
    [[nodiscard]] bool moves() const { return rigid || carrier >= 0; }
};

}  // namespace

struct BulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StaticBoundsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0, -9.81f, 0};

    SlotMap<Entry> entries;
    std::vector<SlotId> by_object;     // entry of each object, by the object's handle slot
    std::vector<std::uint32_t> dirty;  // entries to build again, in the order they changed
    // Moves on whenever a body enters or leaves the simulation.
    std::uint32_t bodies_version = 0;

    // Static colliders stay awake: asleep, Bullet's broadphase moves them to its tree of fixed
    // objects, which finds contact pairs in another order and so moves what rests on them by a
    // fraction of a millimetre. StaticBoundsWorld keeps the cost of that to the ones that moved.
    Impl() { world.setGravity(bt(gravity)); }
    ~Impl() {
        for (std::uint32_t i = 0; i < entries.slot_count(); ++i)
            if (entries.live(i)) take_out(entries.at(i));
    }

    Entry* find(const Object& o) {
        const std::uint32_t slot = o.handle_index();
        if (slot >= by_object.size()) return nullptr;
        Entry* e = entries.get(by_object[slot]);
        return e && e->object.get() == &o ? e : nullptr;
    }
    const Entry* find(const Object& o) const { return const_cast<Impl*>(this)->find(o); }

    /// Something of the object joined or left: its entry is built again from what is live then,
    /// before anything reads the simulation (so an object that changes many times in a row, as
    /// it comes to life or goes, is built once).
    void changed(Object& o) {
        const std::uint32_t slot = o.handle_index();
        if (slot >= by_object.size()) by_object.resize(slot + 1);
        Entry* e = find(o);
        if (!e) {
            by_object[slot] = entries.insert(Entry{});
            e = entries.get(by_object[slot]);
            e->object = Ref<Object>(&o);
        }
        if (!e->dirty) {
            e->dirty = true;
            dirty.push_back(by_object[slot].index);
        }
    }

    void flush() {
        for (std::size_t i = 0; i < dirty.size(); ++i) {
            const std::uint32_t index = dirty[i];
            if (!entries.live(index) || !entries.at(index).dirty) continue;
            entries.at(index).dirty = false;
            build(index);
        }
        dirty.clear();
    }

    void take_out(Entry& e) {
        for (Part& p : e.parts)
            if (p.own) world.removeCollisionObject(p.own.get());
        if (e.rigid) {
            world.removeRigidBody(e.rigid.get());
            ++bodies_version;
        }
        // Every Bullet object goes before the shapes it uses.
        e.rigid.reset();
        e.compound.reset();
        e.parts.clear();
        e.children.clear();
        e.single = -1;
        e.carrier = -1;
        e.carrier_rigid = nullptr;
        e.body = nullptr;
        e.body_left_out = false;
    }

    void erase(std::uint32_t index) {
        take_out(entries.at(index));
        entries.erase(index);
    }

    static std::unique_ptr<btCollisionShape> make_shape(const Part& p, Vec3 scale) {
        const Vec3 s = abs(scale);
        switch (p.shape) {
            case Collider::Shape::sphere:
                return std::make_unique<btSphereShape>(p.size.x * 0.5f * std::max({s.x, s.y, s.z}));
            case Collider::Shape::capsule: {
                const float radius = p.size.x * 0.5f * std::max(s.x, s.z);
                const float height = p.size.y * s.y;
                return std::make_unique<btCapsuleShape>(radius,
                                                        std::max(height - 2 * radius, 0.0f));
            }
            case Collider::Shape::box:
                break;
        }
        const Vec3 half = p.size * s * 0.5f;
        auto box = std::make_unique<btBoxShape>(bt(half));
        // Bullet keeps its margin inside a box: small boxes get a margin to their size.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return box;
    }

    /// The part as the collider is now; false when its size or its object's scale leaves it none.
    static bool describe_part(Part& p, const Collider& c, Vec3 scale, Log& log) {
        p.shape = c.shape;
        p.size = c.size;
        p.center = c.center;
        p.trigger = c.is_trigger;
        p.offset = c.center * scale;
        std::string problem = Collider::size_problem(c.size);
        if (problem.empty() && !(scale.x != 0 && scale.y != 0 && scale.z != 0))
            problem = "its object's scale " + vector_text(scale) + " leaves it no size";
        if (problem.empty()) return true;
        log.error(c.object().path() + " [Collider] size: " + problem +
                  "; the collider is left out of the physics world");
        return false;
    }

    /// The entry of the nearest ancestor of o with a body in the simulation, or -1.
    int carrier_of(const Object& o) const {
        for (const Object* p = o.parent(); p; p = p->parent())
            if (const Entry* e = find(*p); e && e->rigid)
                return static_cast<int>(by_object[p->handle_index()].index);
        return -1;
    }

    void build(std::uint32_t index) {
        Entry& e = entries.at(index);
        take_out(e);
        Object* o = e.object.get();
        if (!o) return erase(index);
        RigidBody* body = nullptr;
        for (const auto& c : o->components()) {
            if (!c->is_active_and_enabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get())) {
                e.parts.emplace_back().collider = Ref<Collider>(col);
            } else if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && !body) {
                body = rb;
            }
        }
        if (e.parts.empty() && !body) return erase(index);

        Log& log = o->runtime().log();
        const Pose& pose = e.pose.of(*o);
        e.scale = pose.scale;
        e.position = pose.position;
        e.rotation = pose.rotation;
        e.compared_at = ~std::uint64_t{0};
        for (Part& p : e.parts) {
            p.left_out = !describe_part(p, *p.collider.get(), e.scale, log);
            if (!p.left_out) p.bt_shape = make_shape(p, e.scale);
        }
        if (!body) {
            e.carrier = carrier_of(*o);
            if (e.carrier >= 0)
                e.carrier_rigid = entries.at(static_cast<std::uint32_t>(e.carrier)).rigid.get();
            e.carrier_lineage = e.pose.lineage;
            e.carrier_bodies = bodies_version;
        }
        if (body) {
            e.body = Ref<RigidBody>(body);
            e.kinematic = body->is_kinematic;
            e.mass = body->mass;
            if (std::string problem = RigidBody::mass_problem(body->mass);
                !problem.empty() && !e.kinematic) {
                log.error(o->path() + " [RigidBody] mass: " + problem +
                          "; its colliders stay static");
                e.body_left_out = true;
            } else if (!e.kinematic && crowded(e)) {
                // Every pair of overlapping bodies is a contact that Bullet keeps and works on
                // each step, so a pile at one spot costs the square of its count. The body and
                // its colliders stay out until the entry is built again.
                log.error(o->path() + " [RigidBody]: starts overlapping " +
                          std::to_string(BulletWorld::max_overlapping_bodies) +
                          " other dynamic bodies or more; it is left out of the physics world");
                e.body_left_out = true;
                for (Part& p : e.parts)
                    p.left_out = true;
            } else {
                build_body(e, index, *body);
            }
        }
        for (std::size_t i = 0; i < e.parts.size(); ++i) {
            Part& p = e.parts[i];
            if (p.left_out || (e.rigid && !p.trigger)) continue;
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(p.bt_shape.get());
            obj->setWorldTransform(placed(e.position, e.rotation, p.offset));
            obj->setInterpolationWorldTransform(obj->getWorldTransform());
            obj->setUserIndex(static_cast<int>(index));
            obj->setUserIndex2(static_cast<int>(i));
            int flags = e.moves() ? btCollisionObject::CF_KINEMATIC_OBJECT
                                  : btCollisionObject::CF_STATIC_OBJECT;
            if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            if (e.moves()) obj->setActivationState(DISABLE_DEACTIVATION);
            if (e.rigid) {
                obj->setIgnoreCollisionCheck(e.rigid.get(), true);
                e.rigid->setIgnoreCollisionCheck(obj.get(), true);
            }
            // Bullet asks both objects of a pair, so the rider's own word keeps the two apart.
            if (e.carrier_rigid) obj->setIgnoreCollisionCheck(e.carrier_rigid, true);
            world.addCollisionObject(obj.get(), e.moves() ? kinematic_group : static_group,
                                     e.moves() ? all_groups : static_meets);
            p.own = std::move(obj);
        }
    }

    /// Whether the solid colliders of an entry about to become a dynamic body start overlapping
    /// BulletWorld::max_overlapping_bodies dynamic bodies or more (by their bounding boxes, as
    /// Bullet's broad phase pairs them).
    bool crowded(const Entry& e) {
        btVector3 lo(0, 0, 0), hi(0, 0, 0);
        bool any = false;
        for (const Part& p : e.parts) {
            if (p.left_out || p.trigger) continue;
            btVector3 a, b;
            p.bt_shape->getAabb(placed(e.position, e.rotation, p.offset), a, b);
            if (any) {
                lo.setMin(a);
                hi.setMax(b);
            } else {
                lo = a;
                hi = b;
                any = true;
            }
        }
        if (!any) return false;
        struct Count final : btBroadphaseAabbCallback {
            std::size_t bodies = 0;
            bool process(const btBroadphaseProxy* proxy) override {
                if (proxy->m_collisionFilterGroup == dynamic_group) ++bodies;
                return bodies < BulletWorld::max_overlapping_bodies;
            }
        } count;
        broadphase.aabbTest(lo, hi, count);
        return count.bodies >= BulletWorld::max_overlapping_bodies;
    }

    void build_body(Entry& e, std::uint32_t index, RigidBody& body) {
        std::vector<int> solids;
        for (std::size_t i = 0; i < e.parts.size(); ++i)
            if (!e.parts[i].left_out && !e.parts[i].trigger) solids.push_back(static_cast<int>(i));
        btCollisionShape* shape = nullptr;
        e.body_offset = {};
        if (solids.size() == 1) {
            e.single = solids.front();
            shape = e.parts[static_cast<std::size_t>(e.single)].bt_shape.get();
            e.body_offset = e.parts[static_cast<std::size_t>(e.single)].offset;
        } else {
            e.compound = std::make_unique<btCompoundShape>();
            for (int i : solids) {
                const Part& p = e.parts[static_cast<std::size_t>(i)];
                e.compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(p.offset)),
                                          p.bt_shape.get());
                e.children.push_back(i);
            }
            shape = e.compound.get();
        }
        const float mass = e.kinematic ? 0.0f : body.mass;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = placed(e.position, e.rotation, e.body_offset);
        e.rigid = std::make_unique<btRigidBody>(info);
        ++bodies_version;
        btRigidBody& rb = *e.rigid;
        rb.setUserIndex(static_cast<int>(index));
        rb.setUserIndex2(-1);
        if (e.kinematic)
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
        e.gravity = body.use_gravity;
        use_gravity(rb, e.gravity);
        world.addRigidBody(&rb, e.kinematic ? kinematic_group : dynamic_group, all_groups);
        if (!e.gravity) rb.setGravity(btVector3(0, 0, 0));
        e.frozen = ~0u;  // set below
        constrain(e, body.frozen_axes());
        if (!e.kinematic) {
            rb.setLinearVelocity(bt(body.velocity()) * rb.getLinearFactor());
            rb.setAngularVelocity(bt(body.angular_velocity()) * rb.getAngularFactor());
        }
    }

    static void use_gravity(btRigidBody& rb, bool on) {
        const int flags = rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        rb.setFlags(on ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
    }

    static void constrain(Entry& e, unsigned frozen) {
        if (frozen == e.frozen) return;
        e.frozen = frozen;
        auto axes = [](unsigned bits) {
            return btVector3(bits & 1u ? 0.0f : 1.0f, bits & 2u ? 0.0f : 1.0f,
                             bits & 4u ? 0.0f : 1.0f);
        };
        btRigidBody& rb = *e.rigid;
        rb.setLinearFactor(axes(frozen & RigidBody::position_bits));
        rb.setAngularFactor(axes((frozen & RigidBody::rotation_bits) >> 3));
        rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
        rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    }

    /// Whether what the entry was built from has changed: a collider's fields, its body's kind,
    /// its body's mass while that leaves it out or would now, or its object's scale (`scale`, as
    /// it is now; null when the pose is the one the entry was last compared with). Which colliders
    /// and body are live needs no looking at: each one that joins or leaves says so (add, remove),
    /// and the entry is built again before the step. Only one that stopped being live without a
    /// word (it was destroyed, or a change made while hooks were held back) is caught here too.
    static bool stale(const Entry& e, const Vec3* scale) {
        for (const Part& p : e.parts) {
            const Collider* c = p.collider.get();
            if (!c || !c->is_active_and_enabled() || p.shape != c->shape || p.size != c->size ||
                p.center != c->center || p.trigger != c->is_trigger)
                return true;
        }
        const RigidBody* body = e.body.get();
        const bool built_with_body = e.rigid || e.body_left_out;
        if (built_with_body && (!body || !body->is_active_and_enabled())) return true;
        if (body && body->is_kinematic != e.kinematic) return true;
        // A mass that became unusable leaves the body out; a usable one brings it back.
        if (body && !body->is_kinematic &&
            (e.body_left_out ? body->mass != e.mass : !RigidBody::mass_problem(body->mass).empty()))
            return true;
        return scale && !(*scale == e.scale);
    }

    /// Whether an entry without a body now rides on another body than it was built on. Looked
    /// for only when an ancestor may have another body: the object is under other parents, or a
    /// body entered or left the simulation since it was last looked for (e.pose must be current).
    bool carrier_changed(Entry& e, const Object& o) const {
        if (e.rigid || e.body_left_out) return false;
        if (e.carrier_lineage == e.pose.lineage && e.carrier_bodies == bodies_version) return false;
        const int now = carrier_of(o);
        if (now != e.carrier) return true;
        if (now >= 0 && entries.at(static_cast<std::uint32_t>(now)).rigid.get() != e.carrier_rigid)
            return true;
        e.carrier_lineage = e.pose.lineage;
        e.carrier_bodies = bodies_version;
        return false;
    }

    /// Puts an entry without a body of its own where its object now is; true when it moved.
    static bool follow(Entry& e, const Pose& pose) {
        if (pose.position == e.position && pose.rotation == e.rotation) return false;
        e.position = pose.position;
        e.rotation = pose.rotation;
        for (Part& p : e.parts)
            if (p.own) {
                p.own->setWorldTransform(placed(e.position, e.rotation, p.offset));
                if (!e.moves()) p.own->setInterpolationWorldTransform(p.own->getWorldTransform());
            }
        return true;
    }

    /// Step 1 for one entry.
    void before_step(std::uint32_t index) {
        Object* o = entries.at(index).object.get();
        if (!o) return erase(index);
        {
            Entry& e = entries.at(index);
            const Pose& pose = e.pose.of(*o);
            if (stale(e, pose.worked_out == e.compared_at ? nullptr : &pose.scale) ||
                carrier_changed(e, *o)) {
                build(index);
                if (!entries.live(index)) return;
            }
        }
        Entry& e = entries.at(index);
        if (!e.body) {  // static colliders, or ones riding a body
            if (e.pose.worked_out != e.compared_at) follow(e, e.pose);
            e.compared_at = e.pose.worked_out;
            return;
        }
        Transform& tf = o->transform();
        RigidBody* body = e.body.get();
        RigidBody::Requests asked;
        if (body) asked = body->take_requests();  // a body left out does nothing asked of it
        if (!e.rigid) body = nullptr;
        if (body) {
            if (asked.move_position) tf.set_position(asked.position);
            if (asked.move_rotation) tf.set_rotation(asked.rotation);
        }
        // Worked out above unless a move asked for changed it since.
        const Pose& pose =
            body && (asked.move_position || asked.move_rotation) ? e.pose.of(*o) : e.pose;
        const Vec3 position = pose.position;
        const Quat rotation = pose.rotation;
        const bool moved = pose.worked_out != e.compared_at && follow(e, pose);
        e.compared_at = pose.worked_out;
        if (!body) return;
        btRigidBody& rb = *e.rigid;
        constrain(e, body->frozen_axes());
        if (moved) {
            // A kinematic body moves there through the step (Bullet works out its velocity from
            // where it was); a dynamic one that code put somewhere is put there now.
            rb.setWorldTransform(placed(position, rotation, e.body_offset));
            if (!e.kinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
        }
        if (e.kinematic) return;
        if (body->mass != e.mass) {
            e.mass = body->mass;
            btVector3 inertia(0, 0, 0);
            rb.getCollisionShape()->calculateLocalInertia(e.mass, inertia);
            rb.setMassProps(e.mass, inertia);
            rb.updateInertiaTensor();
        }
        if (body->use_gravity != e.gravity) {
            e.gravity = body->use_gravity;
            use_gravity(rb, e.gravity);
            rb.setGravity(e.gravity ? bt(gravity) : btVector3(0, 0, 0));
        }
        if (asked.velocity_set) {
            rb.setLinearVelocity(bt(body->velocity()) * rb.getLinearFactor());
            rb.setAngularVelocity(bt(body->angular_velocity()) * rb.getAngularFactor());
        }
        if (!(asked.force == Vec3{})) rb.applyCentralForce(bt(asked.force));
    }

    /// Step 3 for one entry.
    void after_step(Entry& e) {
        if (!e.rigid) return;
        RigidBody* body = e.body.get();
        Object* o = e.object.get();
        if (!body || !o) return;
        const btRigidBody& rb = *e.rigid;
        if (!e.kinematic) {
            const btTransform& t = rb.getWorldTransform();
            const Quat rotation = from_bt(t.getRotation());
            Transform& tf = o->transform();
            tf.set_rotation(rotation);
            tf.set_position(from_bt(t.getOrigin()) - rotation.rotate(e.body_offset));
            // As the transform reads them back, so that only a move made by code shows as one.
            const Pose& pose = e.pose.of(*o);
            e.position = pose.position;
            e.rotation = pose.rotation;
        }
        body->report_motion(from_bt(rb.getLinearVelocity()), from_bt(rb.getAngularVelocity()));
    }

    /// ray_cast's search, or ray_hits' when `hit` is null.
    bool ray(Vec3 from, Vec3 to, const Object* ignore, RayHit* hit);

    /// The collider a collision object's contact point is on (index: the compound child).
    const Part* part_of(const btCollisionObject& obj, int child) const {
        const auto index = static_cast<std::uint32_t>(obj.getUserIndex());
        if (!entries.live(index)) return nullptr;
        const Entry& e = entries.at(index);
        int part = obj.getUserIndex2();
        if (part < 0) {
            if (e.single >= 0)
                part = e.single;
            else if (child >= 0 && static_cast<std::size_t>(child) < e.children.size())
                part = e.children[static_cast<std::size_t>(child)];
            else
                return nullptr;
        }
        return &e.parts[static_cast<std::size_t>(part)];
    }
};

BulletWorld::BulletWorld() : impl_(std::make_unique<Impl>()) {}
BulletWorld::~BulletWorld() = default;

void BulletWorld::step(double fixed_step) {
    Impl& w = *impl_;
    w.flush();
    for (std::uint32_t i = 0; i < w.entries.slot_count(); ++i)
        if (w.entries.live(i)) w.before_step(i);
    // One step of exactly this length: no sub-steps, no interpolation.
    w.world.stepSimulation(static_cast<btScalar>(fixed_step), 0);
    for (std::uint32_t i = 0; i < w.entries.slot_count(); ++i)
        if (w.entries.live(i)) w.after_step(w.entries.at(i));
}

void BulletWorld::overlaps(std::vector<ContactPair>& out) {
    Impl& w = *impl_;
    btDispatcher& d = w.dispatcher;
    for (int m = 0; m < d.getNumManifolds(); ++m) {
        const btPersistentManifold& pm = *d.getManifoldByIndexInternal(m);
        const btCollisionObject& o0 = *pm.getBody0();
        const btCollisionObject& o1 = *pm.getBody1();
        if (o0.getUserIndex() == o1.getUserIndex()) continue;  // one object's own colliders
        const Entry& e0 = w.entries.at(static_cast<std::uint32_t>(o0.getUserIndex()));
        const Entry& e1 = w.entries.at(static_cast<std::uint32_t>(o1.getUserIndex()));
        // What rides on a body never meets it.
        if (e0.carrier == o1.getUserIndex() || e1.carrier == o0.getUserIndex()) continue;
        const bool moving = e0.dynamic() || e1.dynamic();
        const Part* last0 = nullptr;
        const Part* last1 = nullptr;
        for (int k = 0; k < pm.getNumContacts(); ++k) {
            const btManifoldPoint& pt = pm.getContactPoint(k);
            if (pt.getDistance() > touch_distance) continue;
            const Part* p0 = w.part_of(o0, pt.m_index0);
            const Part* p1 = w.part_of(o1, pt.m_index1);
            if (!p0 || !p1 || (p0 == last0 && p1 == last1)) continue;
            // Solid colliders touch when something dynamic is among them; a kinematic body
            // against a static collider only passes through.
            if (!p0->trigger && !p1->trigger && !moving) continue;
            out.push_back({p0->collider, p1->collider});
            last0 = p0;
            last1 = p1;
        }
    }
}

void BulletWorld::add(Collider& collider) {
    impl_->changed(collider.object());
}
void BulletWorld::remove(Collider& collider) {
    impl_->changed(collider.object());
}
void BulletWorld::add(RigidBody& body) {
    impl_->changed(body.object());
}
void BulletWorld::remove(RigidBody& body) {
    impl_->changed(body.object());
}

bool BulletWorld::ray_cast(Vec3 from, Vec3 to, const Object* ignore, RayHit& hit) {
    return impl_->ray(from, to, ignore, &hit);
}

bool BulletWorld::ray_hits(Vec3 from, Vec3 to, const Object* ignore) {
    return impl_->ray(from, to, ignore, nullptr);
}

bool BulletWorld::Impl::ray(Vec3 from, Vec3 to, const Object* ignore, RayHit* hit) {
    Impl& w = *this;
    w.flush();
    // The nearest hit that is neither a trigger nor the ignored object's; on equal fractions the
    // first reported stays, and Bullet reports in the broadphase's order, which is the order
    // entries were added, so the same world gives the same answer.
    struct Nearest : btCollisionWorld::RayResultCallback {
        const Impl& w;
        int ignored;
        bool any;  // the first hit will do: the rest of the ray is not looked at
        const Part* part = nullptr;
        btVector3 normal;
        Nearest(const Impl& world, int ignore_index, bool any_hit)
            : w(world), ignored(ignore_index), any(any_hit) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == ignored) return false;
            if (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            return RayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                 bool normal_in_world) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const Part* p = w.part_of(*r.m_collisionObject, child);
            if (!p || p->trigger) return m_closestHitFraction;
            m_collisionObject = r.m_collisionObject;
            part = p;
            if (any) {
                // A fraction of 0 ends Bullet's walk of the objects along the ray.
                m_closestHitFraction = 0;
                return 0;
            }
            m_closestHitFraction = r.m_hitFraction;
            normal = normal_in_world
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };
    int ignored = -1;
    if (ignore && w.find(*ignore))
        ignored = static_cast<int>(w.by_object[ignore->handle_index()].index);
    Nearest cb(w, ignored, hit == nullptr);
    w.world.rayTest(bt(from), bt(to), cb);
    if (!cb.part) return false;
    if (!hit) return true;
    const float f = static_cast<float>(cb.m_closestHitFraction);
    hit->collider = cb.part->collider;
    hit->point = from + (to - from) * f;
    hit->normal = from_bt(cb.normal.normalized());
    hit->distance = (to - from).length() * f;
    return true;
}

bool BulletWorld::sphere_cast(Vec3 from, Vec3 to, float radius, const Object* ignore, RayHit& hit) {
    Impl& w = *impl_;
    w.flush();
    // As the ray's search: the nearest solid collider that is not the ignored object's, the first
    // reported on equal fractions (Bullet reports in the broadphase's order).
    struct Nearest : btCollisionWorld::ConvexResultCallback {
        const Impl& w;
        int ignored;
        const Part* part = nullptr;
        btVector3 point, normal;
        Nearest(const Impl& world, int ignore_index) : w(world), ignored(ignore_index) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == ignored) return false;
            if (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            return ConvexResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normal_in_world) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const Part* p = w.part_of(*r.m_hitCollisionObject, child);
            if (!p || p->trigger || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            part = p;
            m_closestHitFraction = r.m_hitFraction;
            point = r.m_hitPointLocal;
            normal = normal_in_world ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    int ignored = -1;
    if (ignore && w.find(*ignore))
        ignored = static_cast<int>(w.by_object[ignore->handle_index()].index);
    Nearest cb(w, ignored);
    const btSphereShape sphere(static_cast<btScalar>(radius));
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(bt(from));
    end.setOrigin(bt(to));
    w.world.convexSweepTest(&sphere, start, end, cb, 0);
    if (!cb.part) return false;
    const float f = static_cast<float>(cb.m_closestHitFraction);
    hit.collider = cb.part->collider;
    hit.point = from_bt(cb.point);
    // Bullet leaves the normal zero for a sphere that starts inside a collider.
    hit.normal = cb.normal.length2() > 0 ? from_bt(cb.normal.normalized()) : Vec3{};
    hit.distance = (to - from).length() * f;
    return true;
}

Vec3 BulletWorld::gravity() const {
    return impl_->gravity;
}

void BulletWorld::set_gravity(Vec3 g) {
    Impl& w = *impl_;
    w.gravity = g;
    // The world's gravity goes to every body that has not turned it off.
    w.world.setGravity(bt(g));
}

bool BulletWorld::simulates(const Collider& collider) const {
    impl_->flush();
    const Entry* e = impl_->find(collider.object());
    if (!e) return false;
    for (const Part& p : e->parts)
        if (p.collider.get() == &collider)
            return !p.left_out && (p.own || (e->rigid && !p.trigger));
    return false;
}

std::size_t BulletWorld::object_count() const {
    impl_->flush();
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

}  // namespace host
