// The driving course and the parking spot: checkpoints shown one at a time and passed by the
// player's collider only, the pulse of a checkpoint's height, the spot's six sensor flags and its
// colour, and the level check of the course's and the sensors' fields. Contacts are handed to the
// components directly, with colliders on tagged objects, except in the car's own tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"
#include "tests/host_probes.hpp"
#include "world/CheckpointManager.hpp"
#include "world/ParkingManager.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds small scenes in code, calls the components' trigger callbacks by hand, and reads the
// result from public fields, active flags, materials and the log. A course is assembled with its
// hooks held and then activated, so it is already running when a test gets it; each pass then
// moves the shown checkpoint on. The parking tests reuse the tagged colliders: callbacks set flags
// on the manager, and a later step turns those flags into the result, the colour and the event.
// The level checks at the end need no fixture and work from files.
class DrivingCourse : public host_test::Traced {
protected:
    /// A collider on an object of its own with the tag.
    host::Collider& tagged(const std::string& tag) {
        host::Object& o = rt.create_object(tag + "Collider");
        o.set_tag(tag);
        return o.add_component<host::Collider>();
    }
    /// A course of n checkpoints, children of the manager's object, loaded with every hook held
    /// back as level data is.
    CheckpointManager& course(int n, int start = 0) {
        // Declared outside the block because it is still needed once the hooks are released.
        host::Object* root = nullptr;
        {
            // Without the hold, hooks run as soon as a component is added, so the manager could
            // start before its start value, its checkpoints and its listener are in place.
            host::Runtime::HeldHooks held(rt);
            root = &rt.create_object("Course");
            auto& m = root->add_component<CheckpointManager>();
            m.currentCheckpoint = start;
            for (int i = 0; i < n; ++i) {
                host::Object& c = rt.create_object("Checkpoint" + std::to_string(i + 1), root);
                c.add_component<host::Collider>().is_trigger = true;
                c.add_component<Checkpoint>();
                m.checkpoints.emplace_back(&c);
            }
            // Stands outside the course's object and is replaced by each call, so its count
            // belongs to the course built last.
            done = &rt.create_object("Done").add_component<host_test::Probe>();
            m.OnCourseComplete.add(*done, *done->type().op("Ping", host::ArgKind::none));
        }
        rt.activate(*root);
        // Fetched again from the object, since the reference used for building ended with the
        // block.
        return *root->get_component<CheckpointManager>();
    }
    /// Which checkpoints are shown, in course order.
    static std::vector<bool> shown(const CheckpointManager& m) {
        std::vector<bool> out;
        for (const auto& c : m.checkpoints)
            out.push_back(c->active_self());
        return out;
    }
    static Checkpoint& checkpoint(CheckpointManager& m, std::size_t i) {
        // Nothing is checked here: i must be below the number of checkpoints, and the object must
        // carry a Checkpoint, as those built by course() do.
        return *m.checkpoints[i]->get_component<Checkpoint>();
    }

    host_test::Probe* done = nullptr;
};

TEST_F(DrivingCourse, ShowsOneCheckpointAtATimeAndNoneOncePassed) {
    CheckpointManager& m = course(3);
    host::Collider& player = tagged("Player");
    EXPECT_THAT(shown(m), ElementsAre(true, false, false));

    checkpoint(m, 0).on_trigger_enter(player);
    EXPECT_THAT(shown(m), ElementsAre(false, true, false));
    EXPECT_EQ(m.currentCheckpoint, 1);
    checkpoint(m, 1).on_trigger_enter(player);
    // The third pass takes the index from 2 to 3, equal to the number of checkpoints; that is the
    // finished state, with nothing shown and the event fired once.
    checkpoint(m, 2).on_trigger_enter(player);
    EXPECT_THAT(shown(m), ElementsAre(false, false, false));
    EXPECT_EQ(m.currentCheckpoint, 3);
    EXPECT_TRUE(m.complete());
    EXPECT_EQ(done->pings, 1);

    // Past the end nothing more happens: no index beyond the course, no second completion.
    m.NextCheckpoint();
    m.NextCheckpoint();
    EXPECT_EQ(m.currentCheckpoint, 3);
    EXPECT_EQ(done->pings, 1);
    EXPECT_THAT(shown(m), ElementsAre(false, false, false));
}

TEST_F(DrivingCourse, OnlyThePlayersColliderPassesACheckpoint) {
    CheckpointManager& m = course(2);
    // The last three tags are the ones the parking sensors react to, so a car's sensor colliders
    // must not move the course on.
    for (const char* tag : {"Untagged", "Moveable", "Front", "Back"})
        checkpoint(m, 0).on_trigger_enter(tagged(tag));
    EXPECT_THAT(shown(m), ElementsAre(true, false));
    EXPECT_EQ(m.currentCheckpoint, 0);
}

TEST_F(DrivingCourse, ACourseWithoutCheckpointsShowsNothingAndNeverCompletes) {
    CheckpointManager& m = course(0);
    m.NextCheckpoint();
    EXPECT_EQ(m.currentCheckpoint, 0);
    // Index 0 already equals the count of an empty course, so comparing the two is not enough to
    // call a course complete.
    EXPECT_FALSE(m.complete());
    EXPECT_EQ(done->pings, 0);
}

TEST_F(DrivingCourse, StartsAtTheFirstCheckpointWhateverTheStartValue) {
    // One start value lies inside the course and one below it; both must be set back to 0.
    for (const int start : {2, -5}) {
        CheckpointManager& m = course(3, start);
        EXPECT_EQ(m.currentCheckpoint, 0) << start;
        EXPECT_THAT(shown(m), ElementsAre(true, false, false)) << start;
        // The message carries the start value, so the second round cannot pass on the line logged
        // by the first.
        EXPECT_TRUE(rt.log().contains("CheckpointManager of Course: currentCheckpoint " +
                                      std::to_string(start) +
                                      " at the start; the course starts at its first checkpoint"));
        // Moving on from here shows the second checkpoint, which proves that counting really goes
        // on from 0 and not from the given start.
        m.NextCheckpoint();
        EXPECT_THAT(shown(m), ElementsAre(false, true, false)) << start;
    }
}

TEST_F(DrivingCourse, ACheckpointWithoutACourseSaysSoAndHidesWhenTouched) {
    host::Object& lone = rt.create_object("Lone");
    lone.add_component<host::Collider>().is_trigger = true;
    // Hooks are not held here, so the missing manager is reported while the component is added and
    // no step is needed before reading the log.
    auto& c = lone.add_component<Checkpoint>();
    EXPECT_TRUE(rt.log().contains(
        "Checkpoint Lone: no CheckpointManager on it or above it; touching it passes nothing on"));
    c.on_trigger_enter(tagged("Player"));
    EXPECT_FALSE(lone.active_self());
}

TEST_F(DrivingCourse, TheHeightPulsesBetweenTheTwoTargetsEveryThreeTenths) {
    CheckpointManager& m = course(1);
    Checkpoint& c = checkpoint(m, 0);
    const host::Transform& tf = c.object().transform();
    EXPECT_FLOAT_EQ(c.target_height(), 1.0f);  // the height it was made with
    std::vector<float> targets;
    // Both start beyond the range of the pulse, so the first measured frame replaces them.
    float highest = 0, lowest = 10;
    for (int frame = 1; frame <= 75; ++frame) {  // 1.5 s
        rt.step(host::Clock::fixed_step);
        // Fifteen frames of 0.02 s make 0.3 s, so this samples the target right after each change:
        // at frames 15, 30, 45, 60 and 75.
        if (frame % 15 == 0) targets.push_back(c.target_height());
        // The first 30 frames are left out because the height starts at 1.0, below the lower
        // target of 1.4, and would break the lower bound checked at the end.
        if (frame > 30) highest = std::max(highest, tf.local_scale().y);
        if (frame > 30) lowest = std::min(lowest, tf.local_scale().y);
        EXPECT_FLOAT_EQ(tf.local_scale().x, 1.0f);
        EXPECT_FLOAT_EQ(tf.local_scale().z, 1.0f);
    }
    EXPECT_THAT(targets, ElementsAre(4.0f, 1.4f, 4.0f, 1.4f, 4.0f));
    // 0.14 of the way each 0.02 s frame: most of the way there in 0.3 s, never past a target.
    EXPECT_GT(highest, 3.3f);
    EXPECT_LE(highest, 4.0f);
    // Each frame leaves 0.86 of the gap, so 15 frames leave about 0.10 of it. The first rise from
    // 1.0 ends near 3.7, and the fall from there ends near 1.6: under this bound, yet still above
    // 1.4.
    EXPECT_LT(lowest, 2.1f);
    EXPECT_GE(lowest, 1.4f);
}

TEST_F(DrivingCourse, ALongFrameJumpsToTheTarget) {
    CheckpointManager& m = course(1);
    Checkpoint& c = checkpoint(m, 0);
    rt.step(0.31);  // the first change of target, then a frame over 1/7 s
    // At 7 per second, 0.2 s gives a share of 1.4 of the gap. Uncapped, a height of 1.0 would
    // shoot past 4.0 to 5.2, so the share has to stop at 1.
    rt.step(0.2);
    EXPECT_TRUE(c.tall());
    EXPECT_FLOAT_EQ(c.object().transform().local_scale().y, 4.0f);
}

// One parking spot with its manager, four corner sensors, a front and a back sensor, and a
// collider for each tag they feel. A second renderer shares the spot's material, to show whether
// colouring the spot leaks to other objects.
class ParkingSpot : public DrivingCourse {
protected:
    ParkingSpot() {
        spot_material = &rt.assets().add_material({"Spot", host::Color{1, 1, 1, 1}});
        host::Object& s = rt.create_object("Spot");
        auto& r = s.add_component<host::MeshRenderer>();
        r.shared_materials.push_back(spot_material);
        other_renderer = &rt.create_object("Kerb").add_component<host::MeshRenderer>();
        other_renderer->shared_materials.push_back(spot_material);
        manager = &s.add_component<ParkingManager>();
        manager->ParkRenderer = &r;
        parked = &rt.create_object("Parked").add_component<host_test::Probe>();
        manager->OnParked.add(*parked, *parked->type().op("Ping", host::ArgKind::none));
        for (int n = 1; n <= 4; ++n) {
            auto& t =
                rt.create_object("Corner" + std::to_string(n), &s).add_component<ParkingTrigger>();
            // Numbers count from 1 while the flags count from 0: sensor 1 drives t0 and sensor 4
            // drives t3.
            t.tNum = n;
            t.tManager = manager;
            corners.push_back(&t);
        }
        front = &sensor(TriggerType::Front);
        back = &sensor(TriggerType::Back);
    }
    TriggerFrontBack& sensor(TriggerType type) {
        auto& t = rt.create_object("Sensor").add_component<TriggerFrontBack>();
        t.manager = manager;
        t.triggerType = type;
        return t;
    }
    /// The car's four corners stay in their sensors, its front and back enter theirs.
    void park() {
        // Corners are reported through stay, front and back through enter. This sets all six
        // flags, but the result changes only at the next tick.
        for (ParkingTrigger* t : corners)
            t->on_trigger_stay(corner);
        front->on_trigger_enter(car_front);
        back->on_trigger_enter(car_back);
    }
    // Reads through the renderer each time, because the manager puts a material of its own into
    // the slot; spot_material would go on showing the old colour. The renderer must be set.
    [[nodiscard]] host::Color colour() const {
        return manager->ParkRenderer->shared_materials[0]->color;
    }
    void tick() { rt.step(host::Clock::fixed_step); }

    host::Material* spot_material = nullptr;
    host::MeshRenderer* other_renderer = nullptr;
    ParkingManager* manager = nullptr;
    host_test::Probe* parked = nullptr;
    std::vector<ParkingTrigger*> corners;
    TriggerFrontBack* front = nullptr;
    TriggerFrontBack* back = nullptr;
    // These initialisers run before the constructor's body, and after the base class has made the
    // runtime they need.
    host::Collider& corner = tagged("Moveable");
    host::Collider& car_front = tagged("Front");
    host::Collider& car_back = tagged("Back");
};

TEST_F(ParkingSpot, GreenWhileTheCarStandsFullyInsideOnItsOwnMaterial) {
    tick();
    EXPECT_EQ(colour(), ParkingManager::empty_colour);
    park();
    tick();
    EXPECT_TRUE(manager->IsOkay);
    EXPECT_EQ(colour(), ParkingManager::parked_colour);
    // The material shared with the kerb keeps its colour.
    EXPECT_EQ(other_renderer->shared_materials[0]->color, (host::Color{1, 1, 1, 1}));
    EXPECT_NE(manager->ParkRenderer->shared_materials[0], spot_material);
    EXPECT_EQ(parked->pings, 1);
    tick();
    EXPECT_EQ(parked->pings, 1);  // once per time it turns true
}

TEST_F(ParkingSpot, EachCornerSensorDrivesTheFlagItsNumberNames) {
    struct Case {
        int tNum;
        // A pointer to a member lets one loop compare every flag with the expected one.
        bool ParkingManager::*flag;  // null: none
    };
    const Case cases[] = {{1, &ParkingManager::t0},
                          {2, &ParkingManager::t1},
                          {3, &ParkingManager::t2},
                          {4, &ParkingManager::t3},
                          {0, nullptr},
                          {5, nullptr},
                          {-1, nullptr}};
    bool ParkingManager::*const all[] = {&ParkingManager::t0, &ParkingManager::t1,
                                         &ParkingManager::t2, &ParkingManager::t3};
    for (const Case& c : cases) {
        // The same sensor is renumbered for each case, which works because the number is read when
        // the callback runs.
        corners[0]->tNum = c.tNum;
        corners[0]->on_trigger_stay(corner);
        // With tNum 2 only t1 may be true; with 0, 5 or -1 the expected flag is null, equals none
        // of the four, and all must stay false.
        for (bool ParkingManager::*f : all)
            EXPECT_EQ(manager->*f, f == c.flag) << "tNum " << c.tNum;
        // Also clears the flag before the next case, so nothing carries over.
        corners[0]->on_trigger_exit(corner);
        for (bool ParkingManager::*f : all)
            EXPECT_FALSE(manager->*f) << "tNum " << c.tNum;
    }
}

TEST_F(ParkingSpot, SensorsFeelOnlyTheirOwnTag) {
    corners[0]->on_trigger_stay(car_front);
    front->on_trigger_enter(car_back);
    front->on_trigger_enter(corner);
    back->on_trigger_enter(car_front);
    EXPECT_FALSE(manager->t0);
    EXPECT_FALSE(manager->tFront);
    EXPECT_FALSE(manager->tBack);
    front->on_trigger_enter(car_front);
    back->on_trigger_enter(car_back);
    EXPECT_TRUE(manager->tFront);
    EXPECT_TRUE(manager->tBack);
    front->on_trigger_exit(car_back);  // another tag leaving clears nothing
    EXPECT_TRUE(manager->tFront);
    front->on_trigger_exit(car_front);
    EXPECT_FALSE(manager->tFront);
}

TEST_F(ParkingSpot, ACarWithItsFrontOutsideTheSpotLeavesItWhite) {
    park();
    // Five of the six flags remain set, which must not be enough.
    front->on_trigger_exit(car_front);
    tick();
    EXPECT_FALSE(manager->IsOkay);
    EXPECT_EQ(colour(), ParkingManager::empty_colour);
    EXPECT_EQ(parked->pings, 0);
}

TEST_F(ParkingSpot, ACornerLeavingTurnsTheSpotWhiteAtTheNextTickAndBackInParksAgain) {
    park();
    tick();
    corners[2]->on_trigger_exit(corner);
    tick();
    EXPECT_FALSE(manager->IsOkay);
    EXPECT_EQ(colour(), ParkingManager::empty_colour);
    corners[2]->on_trigger_stay(corner);
    tick();
    EXPECT_TRUE(manager->IsOkay);
    // The event fires on the change from false to true: once for the first parking, and again
    // because the tick in between had made the result false.
    EXPECT_EQ(parked->pings, 2);
}

TEST_F(ParkingSpot, WithoutARendererOnlyTheResultChanges) {
    manager->ParkRenderer = nullptr;
    park();
    tick();
    EXPECT_TRUE(manager->IsOkay);
    // The manager makes its own material only when it has a renderer to put it on.
    EXPECT_EQ(manager->material(), nullptr);
}

// The level check: a course needs checkpoints, a corner sensor a corner from 1 to 4, and every
// sensor and checkpoint a trigger volume.
TEST(DrivingCourseCheck, RefusesACourseWithoutCheckpointsAndCornersOutOfRange) {
    host_test::TempDir dir;
    // Five objects give six problems: Front has both an unknown triggerType and no collider. Mark
    // does have a collider, but not one marked as a trigger, so it counts as missing.
    const std::string scene = dir.write("s.json", R"({"objects": [
      {"name": "Course", "components": [{"type": "CheckpointManager", "checkpoints": []}]},
      {"name": "Unset", "components": [{"type": "CheckpointManager"}]},
      {"name": "Corner", "components": [{"type": "Collider", "is_trigger": true},
                                        {"type": "ParkingTrigger", "tNum": 5}]},
      {"name": "Front", "components": [{"type": "TriggerFrontBack", "triggerType": "Side"}]},
      {"name": "Mark", "components": [{"type": "Collider"}, {"type": "Checkpoint"}]}]})");
    const std::string list = dir.write("build.json", R"({"scenes": ["s.json"]})");
    std::vector<std::string> lines;
    for (host::Problem& p :
         host::check_level_files({list}, [] { return app::make_game_runtime(); }))
        lines.push_back(p.path + ": " + p.field + ": " + p.message);
    // Order does not matter but the number does, so an extra problem fails the test as well. The
    // doubled colon in some lines is an empty field name, for problems that concern the whole
    // component.
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           HasSubstr("Course [CheckpointManager]: : checkpoints: empty"),
                           HasSubstr("Unset [CheckpointManager]: : checkpoints: not set"),
                           HasSubstr("tNum: a corner sensor drives corner 1 to 4, found 5"),
                           HasSubstr("Front [TriggerFrontBack]: triggerType:"),
                           HasSubstr("Front [TriggerFrontBack]: : has no trigger collider"),
                           HasSubstr("Mark [Checkpoint]: : has no trigger collider")));
}

TEST(DrivingCourseCheck, TheExampleYardChecksClean) {
    // Runs the same check over the example data in the source tree, so a new rule that this level
    // breaks shows up here.
    EXPECT_THAT(host::check_level_files(
                    {std::string(CHORES_SOURCE_DIR) + "/data/examples/driving_build.json"},
                    [] { return app::make_game_runtime(); }),
                IsEmpty());
}

}  // namespace
