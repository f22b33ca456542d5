// The house's guide on a small chore built in code: which object its marker points at as the
// chore's sub-tasks go, and what it does with level data that leads nowhere (no reporter, a spot
// only switched on by another switched-off spot, a reporter destroyed, the level switched off):
// the marker passes over such a sub-task or points at nothing, and nothing hangs or crashes. A
// thing kept in closed furniture leads to what opens the furniture first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_runtime.hpp"
#include "chores/BriefcaseManager.hpp"
#include "chores/DrawerManager.hpp"
#include "chores/FridgeManager.hpp"
#include "chores/SubTaskHandler.hpp"
#include "chores/TaskGuide.hpp"
#include "chores/TutorialTriggerHandler.hpp"
#include "host/components/widgets.hpp"
#include "host/host.hpp"
#include "host/packages/floor_ring.hpp"
#include "host/packages/target_marker.hpp"

namespace {

using host::Object;

class TaskGuideWorld : public ::testing::Test {
public:
    TaskGuideWorld() { fresh(); }

    /// A new runtime holding an empty chore (its sub-task list and start) and the guide.
    void fresh() {
        rt = app::make_game_runtime();
        level = &rt->create_object("Chore");
        tasks = &rt->create_object("SubTasks", level);
        rt->create_object("Start", level);
        Object& g = rt->create_object("Guide");
        marker = &g.add_component<host::TargetMarker>();
        marker->mark_self = false;
        guide = &g.add_component<TaskGuide>();
    }

    SubTaskHandler& sub_task(const std::string& name) {
        auto& s = rt->create_object(name, tasks).add_component<SubTaskHandler>();
        s.SubTaskText = name;
        s._SubTask_ID = static_cast<int>(tasks->children().size()) - 1;
        return s;
    }
    /// A spot of the level whose OnPlayerEnter reports `reports` (when given).
    TutorialTriggerHandler& spot(const std::string& name, SubTaskHandler* reports) {
        Object& o = rt->create_object(name, level);
        auto& t = o.add_component<TutorialTriggerHandler>();
        if (reports)
            t.OnPlayerEnter.add(
                *reports,
                *rt->types().find("SubTaskHandler")->op("_SubTaskComplete", host::ArgKind::none));
        return t;
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            rt->step(0.02);
    }
    [[nodiscard]] std::string marked() const {
        const Object* t = marker->target.get();
        return t ? t->name() : "nothing";
    }

    std::unique_ptr<host::Runtime> rt;
    Object* level = nullptr;
    Object* tasks = nullptr;
    host::TargetMarker* marker = nullptr;
    TaskGuide* guide = nullptr;
};

TEST_F(TaskGuideWorld, TheMarkerFollowsTheSubTasksInOrderAndTheRingsGoOutWithThem) {
    SubTaskHandler& first = sub_task("First");
    SubTaskHandler& second = sub_task("Second");
    auto& ring_a = spot("SpotA", &first).object().add_component<host::FloorRing>();
    auto& ring_b = spot("SpotB", &second).object().add_component<host::FloorRing>();
    frames();
    EXPECT_EQ(marked(), "SpotA");
    EXPECT_EQ(guide->current_sub_task(), &first);
    EXPECT_TRUE(ring_a.live);
    EXPECT_TRUE(ring_b.live);
    EXPECT_EQ(host::current_target(*rt), &ring_a.object());

    // Destruction happens at the end of the frame; the guide sees it on the next.
    rt->destroy(first.object());
    frames(2);
    EXPECT_EQ(marked(), "SpotB");
    EXPECT_FALSE(ring_a.live);
    EXPECT_TRUE(ring_b.live);

    rt->destroy(second.object());
    frames(2);
    EXPECT_EQ(marked(), "nothing");
    EXPECT_EQ(guide->current_sub_task(), nullptr);
    EXPECT_FALSE(ring_b.live);
    EXPECT_EQ(host::current_target(*rt), nullptr);
}

TEST_F(TaskGuideWorld, ASubTaskThatLeadsNowhereIsPassedOver) {
    struct Case {
        const char* what;
        void (*lay_out)(TaskGuideWorld&, SubTaskHandler& stuck);
    };
    const Case cases[] = {
        {"nothing reports it", [](TaskGuideWorld&, SubTaskHandler&) {}},
        {"its spot is switched off and nothing switches it on",
         [](TaskGuideWorld& w, SubTaskHandler& stuck) {
             w.spot("Hidden", &stuck).object().set_active(false);
         }},
        {"its spot is switched on only by another switched-off spot, and that one by it",
         [](TaskGuideWorld& w, SubTaskHandler& stuck) {
             auto& a = w.spot("LoopA", &stuck);
             auto& b = w.spot("LoopB", nullptr);
             a.OnPlayerEnter.add_set_active(b.object(), true);
             b.OnPlayerEnter.add_set_active(a.object(), true);
             a.object().set_active(false);
             b.object().set_active(false);
         }},
        {"its reporter's object is destroyed",
         [](TaskGuideWorld& w, SubTaskHandler& stuck) {
             w.rt->destroy(w.spot("Gone", &stuck).object());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        SubTaskHandler& stuck = sub_task("Stuck");
        SubTaskHandler& next = sub_task("Next");
        spot("NextSpot", &next);
        c.lay_out(*this, stuck);
        frames(2);
        EXPECT_EQ(marked(), "NextSpot");
        EXPECT_EQ(guide->current_sub_task(), &next);
    }
}

TEST_F(TaskGuideWorld, ASpotSwitchedOnByAPickUpLeadsToTheThingFirst) {
    SubTaskHandler& hang = sub_task("Hang");
    auto& line = spot("LineSide", &hang);
    line.object().set_active(false);
    auto& shirt = spot("Shirt", nullptr);
    shirt.OnPlayerEnter.add_set_active(line.object(), true);
    frames();
    EXPECT_EQ(marked(), "Shirt");
    line.object().set_active(true);
    frames();
    EXPECT_EQ(marked(), "LineSide");
}

// Hidden in furniture, the thing to take cannot be reached until the furniture is opened: the
// marker goes to the spot that shows the furniture's Open button (a control of the interface,
// outside the level), then to the thing once it shows. For every kind of furniture with
// contents, and for each opening it has.
TEST_F(TaskGuideWorld, AThingInClosedFurnitureLeadsToTheSpotThatOpensItFirst) {
    struct Case {
        const char* type;
        const char* opening;
        // Puts the thing among the furniture's contents that the opening shows.
        void (*hold)(Object& furniture, Object& thing);
    };
    const Case cases[] = {
        {"DrawerManager", "Open",
         [](Object& f, Object& t) {
             f.add_component<DrawerManager>().DrawerItems.emplace_back(&t);
         }},
        {"BriefcaseManager", "Open",
         [](Object& f, Object& t) {
             f.add_component<BriefcaseManager>().BriefcaseItems.emplace_back(&t);
         }},
        {"FridgeManager", "EnableUpperFridgeItems",
         [](Object& f, Object& t) {
             f.add_component<FridgeManager>().UpperFridgeItems.emplace_back(&t);
         }},
        {"FridgeManager", "EnableLowerFridgeItems",
         [](Object& f, Object& t) {
             f.add_component<FridgeManager>().LowerFridgeItems.emplace_back(&t);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.opening);
        fresh();
        SubTaskHandler& take = sub_task("Take");
        Object& thing = spot("Thing", &take).object();
        Object& furniture = rt->create_object("Furniture", level);
        c.hold(furniture, thing);
        thing.set_active(false);
        Object& button = rt->create_object("OpenButton");
        button.rect = {10, 10, 100, 100};
        button.add_component<host::Button>().on_click.add(
            *furniture.get_component(*rt->types().find(c.type)),
            *rt->types().find(c.type)->op(c.opening, host::ArgKind::none));
        button.set_active(false);
        spot("OpenSpot", nullptr).OnPlayerEnter.add_set_active(button, true);
        frames();
        EXPECT_EQ(marked(), "OpenSpot");
        EXPECT_EQ(guide->current_sub_task(), &take);
        thing.set_active(true);
        frames();
        EXPECT_EQ(marked(), "Thing");
    }
}

TEST_F(TaskGuideWorld, AnOpeningThatShowsSomethingElseLeadsNowhere) {
    SubTaskHandler& take = sub_task("Take");
    SubTaskHandler& next = sub_task("Next");
    Object& thing = spot("Thing", &take).object();
    thing.set_active(false);
    spot("NextSpot", &next);
    Object& furniture = rt->create_object("Fridge", level);
    furniture.add_component<FridgeManager>().LowerFridgeItems.emplace_back(&thing);
    // The upper compartment is opened, but the thing lies in the lower one.
    spot("OpenSpot", nullptr)
        .OnPlayerEnter.add(
            *furniture.get_component<FridgeManager>(),
            *rt->types().find("FridgeManager")->op("EnableUpperFridgeItems", host::ArgKind::none));
    frames();
    EXPECT_EQ(marked(), "NextSpot");
}

TEST_F(TaskGuideWorld, TheChoreSwitchedOffLeavesTheMarkerOnNothingAndSwitchedOnAgainItIsFound) {
    SubTaskHandler& only = sub_task("Only");
    spot("Spot", &only);
    frames();
    EXPECT_EQ(marked(), "Spot");
    level->set_active(false);
    frames();
    EXPECT_EQ(marked(), "nothing");
    level->set_active(true);
    guide->rescan_frames = 1;
    frames(3);
    EXPECT_EQ(marked(), "Spot");
}

}  // namespace
