// The things the player carries: taking one into the hand (the pick sound, no more glow, frozen
// and kinematic, the throw manager's to throw) and letting it go, objects without a body, the hit
// sensor of a free object on real physics, the trail of footprints and the hints that hide
// themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chores/FootStepManager.hpp"
#include "chores/HitEffect.hpp"
#include "chores/self_Destruct.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "host/packages/throw_manager.hpp"
#include "host/physics/bullet_world.hpp"
#include "tests/chore_world.hpp"

namespace {

using host::Object;
using host::RigidBody;
using host::Vec3;
using ::testing::ElementsAre;

// The two scales differ, so a check of local_scale() tells which field was applied:
// MyOriginalScale (1) in the hand, MyTempScale (0.6) while lying in the house.
constexpr Vec3 kOriginal{1, 1, 1};
constexpr Vec3 kInHouse{0.6f, 0.6f, 0.6f};

// Fixture for carried objects, trails and hints. The controller is not made by default: a test
// that needs the pick sound or the thrower calls with_thrower() first, and one that doesn't call
// it runs without a controller.
class HeldObjects : public chore_test::ChoreWorld {
protected:
    /// The controller with its pick sound and the player's throw manager.
    GameManager& with_thrower() {
        // The source and the thrower are made before controller() is called, because the lambda
        // handed to it reads both pointers.
        pick = &rt.create_object("Pick").add_component<host::AudioSource>();
        throws = &rt.create_object("Thrower").add_component<host::ThrowManager>();
        return controller([&](GameManager& gm) {
            gm.audio.Pick_Sfx = pick;
            gm.playWorld.ThrowManager = &throws->object();
        });
    }
    /// A holdable broom lying in the house; with_body gives it a rigid body, glowing a glow.
    vWeaponConstrain& broom(const std::string& name = "Broom", bool with_body = true,
                            bool glowing = true) {
        Object& o = rt.create_object(name);
        // The object stays inactive while its parts are added and its fields filled, so
        // vWeaponConstrain wakes at set_active(true) with its scales and collider already set.
        // Tests rely on this: the house scale is expected as soon as broom() returns.
        o.set_active(false);
        o.set_tag("Weapon");
        auto& collider = o.add_component<host::Collider>();
        if (with_body) o.add_component<RigidBody>();
        o.add_component<host::MeshRenderer>();
        auto& w = o.add_component<vWeaponConstrain>();
        w.Name = name;
        w.MyOriginalScale = kOriginal;
        w.MyTempScale = kInHouse;
        w.My_RB_Collider = &collider;
        // Without a glow _glowOptions stays unset, which is the state an object with no highlight
        // has when it is picked up.
        if (glowing) w._glowOptions = &o.add_component<GlowOptions>();
        o.set_active(true);
        return w;
    }
    // Looks for the controller's glow material among the renderer's materials. One match is
    // enough, so this says whether the object glows but not how many times the glow was added.
    [[nodiscard]] bool lit(const vWeaponConstrain& w) const {
        const auto& m = w.object().get_component<host::MeshRenderer>()->shared_materials;
        return std::find(m.begin(), m.end(), glow) != m.end();
    }

    // Both pointers are null until with_thrower() has run, so a test may read them only after
    // calling it.
    host::AudioSource* pick = nullptr;
    host::ThrowManager* throws = nullptr;
};

TEST_F(HeldObjects, ALyingObjectTakesItsScaleInTheHouseUnlessToldToKeepItsOwn) {
    vWeaponConstrain& w = broom();
    EXPECT_EQ(w.object().transform().local_scale(), kInHouse);
    EXPECT_EQ(w.rigidbody(), w.object().get_component<RigidBody>());

    // The cup has neither collider nor rigid body. With UseOriginalScale set it must come out at 2
    // rather than at its MyTempScale, and rigidbody() must give null instead of failing.
    Object& cup = rt.create_object("Cup");
    cup.set_active(false);
    auto& keeps = cup.add_component<vWeaponConstrain>();
    keeps.UseOriginalScale = true;
    keeps.MyOriginalScale = {2, 2, 2};
    cup.set_active(true);
    EXPECT_EQ(cup.transform().local_scale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(keeps.rigidbody(), nullptr);
}

TEST_F(HeldObjects, PickingUpPlaysThePickOnceStopsTheGlowAndHandsTheBodyToTheThrower) {
    with_thrower();
    vWeaponConstrain& w = broom();
    // The glow is put on first and asserted, so that finding it gone later is the work of the
    // pick-up. It needs the controller from with_thrower(), which holds the glow material.
    w._glowOptions->Add_Glowing();
    ASSERT_TRUE(lit(w));

    w.Inv_Weapon_FreezeAll(true);
    EXPECT_EQ(pick->plays(), 1);
    EXPECT_FALSE(lit(w));
    EXPECT_EQ(w.object().transform().local_scale(), kOriginal);
    const RigidBody& body = *w.rigidbody();
    // Position and rotation bits together: in the hand the body is locked on all its axes.
    EXPECT_EQ(body.frozen_axes(), RigidBody::position_bits | RigidBody::rotation_bits);
    EXPECT_TRUE(body.is_kinematic);
    EXPECT_FALSE(w.My_RB_Collider->enabled());
    // The thrower is given the body itself, not a copy, so a later Throw() acts on this very
    // object.
    EXPECT_EQ(throws->object_to_throw.get(), &body);
    EXPECT_FALSE(w.isDroped);
}

TEST_F(HeldObjects, DroppingFreesTheObjectAndEmptiesTheThrowerWhateverItHeld) {
    with_thrower();
    vWeaponConstrain& w = broom();
    vWeaponConstrain& other = broom("Mop");
    w.Inv_Weapon_FreezeAll(true);
    // With the mop's body registered, letting go of the broom must still clear the slot. Dropping
    // therefore does not compare the registered body with its own.
    throws->object_to_throw = other.rigidbody();  // something else was registered since

    w.Inv_Weapon_FreezeAll(false);
    EXPECT_EQ(throws->object_to_throw.get(), nullptr);
    EXPECT_EQ(pick->plays(), 1);  // dropping makes no pick sound
    const RigidBody& body = *w.rigidbody();
    // Dropping undoes each part of the pick-up: the axes are freed, the body is dynamic again, the
    // collider is back on and the scale returns to the one for the house.
    EXPECT_EQ(body.frozen_axes(), 0u);
    EXPECT_FALSE(body.is_kinematic);
    EXPECT_TRUE(w.My_RB_Collider->enabled());
    EXPECT_EQ(w.object().transform().local_scale(), kInHouse);
    EXPECT_TRUE(w.isDroped);
}

TEST_F(HeldObjects, WithoutAControllerOrAThrowerPickingUpAndDroppingStillWork) {
    // No with_thrower() here, and no glow either, so the sound, the highlight and the thrower are
    // all absent at once. Each must be skipped without logging an error, while the body and the
    // state still change.
    vWeaponConstrain& w = broom("Broom", true, false);
    w.Inv_Weapon_FreezeAll(true);
    EXPECT_TRUE(w.rigidbody()->is_kinematic);
    EXPECT_FALSE(w.isDroped);
    w.Inv_Weapon_FreezeAll(false);
    EXPECT_TRUE(w.isDroped);
    EXPECT_EQ(errors(), 0);
}

TEST_F(HeldObjects, AnObjectWithoutABodyStillChangesScaleAndState) {
    with_thrower();
    vWeaponConstrain& w = broom("Sponge", false);
    w.Inv_Weapon_FreezeAll(true);
    EXPECT_EQ(w.object().transform().local_scale(), kOriginal);
    EXPECT_FALSE(w.isDroped);
    // The thrower is there, but with no body to register its slot stays null. The sound still
    // plays, so it does not depend on the body.
    EXPECT_EQ(throws->object_to_throw.get(), nullptr);  // nothing to throw
    EXPECT_EQ(pick->plays(), 1);

    w.Inv_Weapon_FreezeAll(false);
    EXPECT_EQ(w.object().transform().local_scale(), kInHouse);
    EXPECT_TRUE(w.isDroped);
    // The collider does not belong to the body: broom() adds it in either case, and it must be
    // enabled after the drop even when there is no body.
    EXPECT_TRUE(w.My_RB_Collider->enabled());
}

TEST_F(HeldObjects, FreezingRotationsOrPositionsSetsTheStateWithOrWithoutABody) {
    struct Case {
        const char* op;
        unsigned frozen;  // with a body, after (true)
    };
    // Each operation is called by its name with a bool, so the test covers its registration as
    // well as its effect. Unlike Inv_Weapon_FreezeAll, each freezes only its own group of axes.
    for (const Case& c : {Case{"Inv_Weapon_Freeze_Rotations", RigidBody::rotation_bits},
                          Case{"Inv_Weapon_Freeze_Positions", RigidBody::position_bits}}) {
        SCOPED_TRACE(c.op);
        for (bool with_body : {false, true}) {
            SCOPED_TRACE(with_body ? "with a body" : "without a body");
            // The name tells the four objects apart, for example "Inv_Weapon_Freeze_Rotations+"
            // for the one with a body.
            vWeaponConstrain& w = broom(std::string(c.op) + (with_body ? "+" : "-"), with_body);
            ASSERT_TRUE(w.call(c.op, true));
            EXPECT_FALSE(w.isDroped);
            // rigidbody() is null without a body, so the axes are read only where there is one.
            // isDroped must change in both cases.
            if (with_body) {
                EXPECT_EQ(w.rigidbody()->frozen_axes(), c.frozen);
            }
            ASSERT_TRUE(w.call(c.op, false));
            EXPECT_TRUE(w.isDroped);
            if (with_body) {
                EXPECT_EQ(w.rigidbody()->frozen_axes(), 0u);
            }
        }
    }
    EXPECT_EQ(errors(), 0);
}

TEST_F(HeldObjects, TheThrowerThrowsWhatWasPickedUpAlongItsFacing) {
    with_thrower();
    // A turn of -90 degrees about Y takes the forward axis from +Z to -X, so a throw of strength 3
    // should give x = -3 and leave z at 0.
    throws->object().transform().set_local_rotation(host::Quat::euler(0, -90, 0));  // facing -X
    throws->throw_strength = 3;
    vWeaponConstrain& w = broom();
    w.Inv_Weapon_FreezeAll(true);
    throws->Throw();
    const RigidBody& body = *w.rigidbody();
    // The pick-up left the body kinematic, and an impulse does not move such a body. The throw has
    // to release it before the velocity can change.
    EXPECT_FALSE(body.is_kinematic);
    EXPECT_NEAR(body.velocity().x, -3.0f, 1e-4f);  // 3 N s on 1 kg
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-4f);
    // Throwing also empties the slot, so the thrower no longer refers to an object that has left
    // the hand.
    EXPECT_EQ(throws->object_to_throw.get(), nullptr);
}

TEST_F(HeldObjects, LevelDataKnowsTheHeldObjectsTypesWithTheirFieldsAndOperations) {
    struct Case {
        const char* type;
        std::vector<std::string> fields, ops;
    };
    // The lists are compared as vectors, so the order of registration counts too. A field or
    // operation added to one of these types must be added here at the same place.
    const Case cases[] = {
        {"vWeaponConstrain",
         {"isDroped", "DropedOnce", "Name", "_glowOptions", "UseOriginalScale", "MyOriginalScale",
          "MyTempScale", "My_RB_Collider"},
         {"Inv_Weapon_FreezeAll", "Inv_Weapon_Freeze_Rotations", "Inv_Weapon_Freeze_Positions",
          "UpdateThrowObj", "RemoveThrowObj"}},
        {"HitEffect", {"WeaponConstrain", "OnHit"}, {}},
        {"FootStepManager", {"FootSteps"}, {"StartFootSteps", "ManageFootSteps"}},
        {"self_Destruct", {}, {"ActiveFalse", "ActiveFalseDelay"}},
        {"validateMe", {}, {}},
        {"ThrowManager", {"object_to_throw", "throw_strength"}, {"Throw"}},
        {"Animator", {"bools_on"}, {"SetTrigger", "ResetTrigger"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const host::TypeInfo* t = rt.types().find(c.type);
        // An assertion rather than an expectation, since the loops below read through this
        // pointer.
        ASSERT_NE(t, nullptr);
        std::vector<std::string> fields, ops;
        for (const auto& f : t->fields)
            fields.push_back(f.name);
        for (const auto& o : t->ops)
            ops.push_back(o.name);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(ops, c.ops);
    }
    // A routine runs on over several frames, so ManageFootSteps has to be registered as one and
    // not as a plain call.
    EXPECT_TRUE(rt.types().find("FootStepManager")->ops_named("ManageFootSteps")[0]->is_routine);
}

// ---- the trail of footprints ----

TEST_F(HeldObjects, ATrailShowsOneFootprintAfterTheOtherAQuarterOfASecondEach) {
    Object& trail = rt.create_object("Trail");
    // The marks are listed while the trail is inactive, so the component wakes with a filled
    // FootSteps and does not gather its children.
    trail.set_active(false);
    auto& steps = trail.add_component<FootStepManager>();
    std::vector<Object*> marks;
    for (int i = 0; i < 4; ++i) {
        marks.push_back(&rt.create_object("Step" + std::to_string(i), &trail));
        marks.back()->set_active(false);
        steps.FootSteps.emplace_back(marks.back());
    }
    trail.set_active(true);
    // Waking with a filled list leaves the marks hidden. Only StartFootSteps() shows the first.
    EXPECT_TRUE(std::none_of(marks.begin(), marks.end(), [](Object* m) { return shown(m); }));

    EXPECT_TRUE(steps.call("StartFootSteps"));
    // Which footprint shows, each time it changes, and for how many seconds.
    std::vector<int> order;
    std::vector<double> lasted;
    double since = 0;
    // Gives the index of the mark that shows, or -1 when none does, and checks on every call that
    // no two show together.
    auto showing = [&] {
        int n = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (shown(marks[static_cast<std::size_t>(i)])) n = i, ++count;
        EXPECT_LE(count, 1);
        return n;
    };
    // Read before any step: the first mark must show as soon as the trail is started, which makes
    // 0 the first entry.
    order.push_back(showing());
    // Six entries need five changes, about 1.25 s. The limit of 100 frames, 2 s, ends the loop if
    // the trail stops moving.
    for (int f = 1; f <= 100 && order.size() < 6; ++f) {
        rt.step(0.02);
        if (int now = showing(); now != order.back()) {
            order.push_back(now);
            // The time since the last change, in whole frames: a first change seen in frame 13
            // gives 13 * 0.02 - 0 = 0.26 s.
            lasted.push_back(f * 0.02 - since);
            since = f * 0.02;
        }
    }
    ASSERT_THAT(order, ElementsAre(0, 1, 2, 3, 0, 1));
    // Changes are seen only at multiples of 0.02 s, and 0.25 lies between 0.24 and 0.26. The
    // tolerance is therefore just over one frame.
    for (double s : lasted)
        EXPECT_NEAR(s, 0.25, 0.021);
}

TEST_F(HeldObjects, ATrailWithoutFootprintsTakesItsChildrenAndShowsThem) {
    Object& trail = rt.create_object("Trail");
    trail.set_active(false);
    auto& steps = trail.add_component<FootStepManager>();
    for (int i = 0; i < 3; ++i)
        rt.create_object("Step" + std::to_string(i), &trail).set_active(false);
    trail.set_active(true);
    // FootSteps was empty when the trail woke, so it is filled from the children, in child order,
    // and each is switched on. A trail with a list of its own leaves its marks hidden.
    ASSERT_EQ(steps.FootSteps.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps.FootSteps[i].get(), trail.child(i));
        EXPECT_TRUE(shown(steps.FootSteps[i]));
    }
    seconds(1);  // nothing runs until it is started
    EXPECT_TRUE(shown(steps.FootSteps[0]));
}

TEST_F(HeldObjects, AnEmptyTrailStartsNothing) {
    // Neither listed marks nor children to take, so the list is still empty when the trail is
    // started. That must neither fail nor log an error as time passes.
    auto& steps = rt.create_object("Trail").add_component<FootStepManager>();
    steps.StartFootSteps();
    seconds(0.5);
    EXPECT_EQ(errors(), 0);
}

// ---- hints that hide themselves ----

TEST_F(HeldObjects, AHintHidesAtOnceDuringTheGuideAndHalfASecondLaterOtherwise) {
    struct Case {
        int how_to_play;
        bool shown_at_once, shown_at_0_4;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.how_to_play);
        // The stored value picks the path: 1 hides the hint within the call itself, 0 leaves it
        // for half a second. It is set before ActiveFalse is called.
        rt.store().set_int(Keys::HowToPlay, c.how_to_play);
        Object& hint = rt.create_object("Hint");
        auto& d = hint.add_component<self_Destruct>();
        ASSERT_TRUE(d.call("ActiveFalse"));
        EXPECT_EQ(shown(&hint), c.shown_at_once);
        seconds(0.4);
        EXPECT_EQ(shown(&hint), c.shown_at_0_4);
        // 0.4 + 0.12 = 0.52 s in all, one frame past the half second, so the delayed hint must be
        // gone as well.
        seconds(0.12);
        EXPECT_FALSE(shown(&hint));
    }
}

// ---- the hit sensor, on real physics ----

/// Counts the contacts it starts, trigger or solid.
class Touches : public host::Component {
public:
    int enters = 0;
    void on_trigger_enter(host::Collider&) override { ++enters; }
    void on_collision_enter(host::Collider&) override { ++enters; }
};

class HitSensor : public ::testing::Test {
protected:
    // The physics world is put into the platform before the runtime is made from it, so that the
    // runtime steps real bodies. The sound is made here once and shared by all cases of a test.
    HitSensor() {
        host::Platform p = headless.platform();
        p.physics = &physics;
        owner = app::make_game_runtime(p);
        hit_sound = &owner->create_object("HitSound").add_component<host::AudioSource>();
    }
    host::Runtime& rt() { return *owner; }

    /// A box 4 m wide with its top at y = 0, tagged; a trigger volume when `volume`.
    Touches& ground(const std::string& tag, bool volume = false) {
        Object& o = rt().create_object("Ground");
        o.set_tag(tag);
        // The box is 1 m high and centred at -0.5, which puts its top at 0. Heights in the tests
        // can be read as distances from the ground.
        o.transform().set_local_position({0, -0.5f, 0});
        auto& c = o.add_component<host::Collider>();
        c.size = {4, 1, 4};
        c.is_trigger = volume;
        return o.add_component<Touches>();
    }
    /// An object with a dynamic body and a solid box collider.
    Object& free_body(const std::string& name, const std::string& tag, Vec3 at, Vec3 size) {
        Object& o = rt().create_object(name);
        o.set_tag(tag);
        o.transform().set_local_position(at);
        o.add_component<host::Collider>().size = size;
        o.add_component<RigidBody>();
        return o;
    }
    /// A free object 0.3 m above the ground, itself its hit sensor, OnHit playing the hit sound.
    HitEffect& falling(bool dropped) {
        // The cup is 0.4 m high with its centre at 0.5, so its underside starts at 0.3. Falling
        // that far takes about a quarter of a second, well within the second the tests wait.
        Object& o = free_body("Cup", "HitSensor", {0, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
        o.set_active(false);
        auto& w = o.add_component<vWeaponConstrain>();
        // isDroped is set by hand, as nothing is picked up here: true stands for a free object,
        // false for one in the hand.
        w.isDroped = dropped;
        auto& hit = o.add_component<HitEffect>();
        hit.WeaponConstrain = &w;
        bind(hit);
        o.set_active(true);
        return hit;
    }
    // OnHit calls the source's Play without an argument, so plays() on the hit sound counts the
    // hits.
    void bind(HitEffect& hit) {
        hit.OnHit.add(*hit_sound,
                      *rt().types().find("AudioSource")->op("Play", host::ArgKind::none));
    }
    void seconds(double s) {
        // Adding a half before the cast rounds to the nearest frame: 1 s gives 50 steps even if
        // the division comes out slightly below 50.
        for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i)
            rt().step(0.02);
    }

    host::HeadlessPlatform headless;
    host::BulletWorld physics;  // outlives the runtime
    std::unique_ptr<host::Runtime> owner;
    host::AudioSource* hit_sound = nullptr;
};

TEST_F(HitSensor, AFreeObjectHitsTheFloorButNotThePlayerOtherHoldablesOrVolumes) {
    struct Case {
        const char* tag;
        bool volume;
        bool dropped;
        int hits;
    };
    // The last case repeats the first with only dropped changed, so its 0 hits come from the
    // object being held and not from the ground's tag.
    const Case cases[] = {
        {"Untagged", false, true, 1}, {"Floor", false, true, 1},
        {"Player", false, true, 0},   {"Weapon", false, true, 0},
        {"Action", true, true, 0},    {"TriggerHandlers", true, true, 0},
        {"PCollider", true, true, 0}, {"Untagged", false, false, 0},  // held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.dropped ? "" : ", held"));
        physics.set_gravity({0, -9.81f, 0});
        // The runtime is kept between cases, so all roots but the sound's are destroyed. The step
        // that follows lets them go before the next ground is built in the same place.
        for (const auto& root : rt().roots())
            if (root.get() != &hit_sound->object()) rt().destroy(*root);
        rt().step(0.02);
        hit_sound->stop();
        // plays() keeps counting across the cases, so each one compares with the count at its
        // start.
        const int before = hit_sound->plays();
        Touches& touched = ground(c.tag, c.volume);
        falling(c.dropped);
        seconds(1);
        // Without this check a cup that missed the ground would also give 0 hits, and the cases
        // that expect none would prove nothing.
        EXPECT_GE(touched.enters, 1);  // they did touch
        EXPECT_EQ(hit_sound->plays() - before, c.hits);
    }
}

TEST_F(HitSensor, ASensorBelowTheObjectTakesItsParentsHoldable) {
    ground("Untagged");
    // As placed here, the broom's underside is at 0.8 - 0.2 = 0.6. The sensor, centred at 0.5 and
    // 0.2 high, reaches down to 0.4, so it meets the ground before the broom does.
    Object& broom = free_body("Broom", "Weapon", {0, 0.8f, 0}, {0.2f, 0.4f, 0.2f});
    broom.set_active(false);
    auto& w = broom.add_component<vWeaponConstrain>();
    w.isDroped = true;
    Object& sensor = rt().create_object("Sensor", &broom);
    sensor.set_tag("HitSensor");
    sensor.transform().set_local_position({0, -0.3f, 0});
    auto& c = sensor.add_component<host::Collider>();
    c.is_trigger = true;
    c.size = {0.3f, 0.2f, 0.3f};
    sensor.add_component<RigidBody>().is_kinematic = true;  // rides along with the broom
    // WeaponConstrain is left unset on purpose. It is looked up when the broom is switched on, and
    // the sensor has no holdable of its own, so the one on its parent must be found.
    auto& hit = sensor.add_component<HitEffect>();
    bind(hit);
    broom.set_active(true);
    EXPECT_EQ(hit.WeaponConstrain.get(), &w);
    seconds(1);
    EXPECT_EQ(hit_sound->plays(), 1);
}

TEST_F(HitSensor, WithoutAHoldableOrTheSensorTagNothingFires) {
    ground("Untagged");
    HitEffect& untagged = falling(true);
    // This cup has a free holdable and a bound OnHit, so the missing tag is the only thing that
    // can keep it silent. The tag is changed before the first step, ahead of any contact.
    untagged.object().set_tag("Weapon");
    // Placed at x = 1.5 it spans 1.3 to 1.7: still over the ground, which reaches to 2, and clear
    // of the other cup at the centre.
    Object& loose = free_body("Loose", "HitSensor", {1.5f, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
    bind(loose.add_component<HitEffect>());  // no holdable here or above
    seconds(1);
    EXPECT_EQ(hit_sound->plays(), 0);
}

}  // namespace
