// The chore components in a small house built in code: a level's settings and sub-tasks, the
// tutorial trigger, the props a chore switches, a sub-task reporting itself, the highlight of task
// objects, and the two mother's chores that light objects or show a minimap marker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chores/chore_tasks.hpp"
#include "host/packages/minimap.hpp"
#include "tests/chore_world.hpp"

namespace {

using chore_test::ChoreWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// The house with a controller that shows no screen: it only stands as Instance.
class ChoreParts : public ChoreWorld {
protected:
    // IsGamePlay is off, so the controller opens no screen of its own. One frame then passes
    // before a test builds its objects.
    ChoreParts() {
        gm = &controller([](GameManager& g) { g.screens.IsGamePlay = false; });
        rt.step(0.02);
    }
    GameManager* gm = nullptr;
};

// ---- level settings ----

TEST_F(ChoreParts, ALevelListsItsSubTasksInChildOrderAndNamesThem) {
    // The level comes back inactive, so the test can still change it. Its sub-tasks are read when
    // it is switched on below.
    host::Object* level = chore(1, 2);
    host::Object* tasks = level->child(0);
    tasks->child(1)->add_component<host::Text>();  // another component does not matter
    level->set_active(true);

    Level_Settings& s = settings(1, 2);
    EXPECT_THAT(s.SubTaskList,
                ElementsAre("Father_2: task 0", "Father_2: task 1", "Father_2: task 2"));
    EXPECT_EQ(s.TotalSubTasks, 3);
    EXPECT_EQ(s.Subtasks.get(), tasks);
    EXPECT_EQ(s.PlayerStartPosition.get(), level->child(1));
    // Only the sub-tasks are renamed to their texts. The object that holds them keeps its name.
    EXPECT_EQ(tasks->name(), "SubTasks");
    for (std::size_t i = 0; i < 3; ++i) {
        auto* h = tasks->child(i)->get_component<SubTaskHandler>();
        // The ID is the position among the children, so reordering the children in the data
        // changes the IDs with them.
        EXPECT_EQ(h->_SubTask_ID, static_cast<int>(i));
        EXPECT_EQ(tasks->child(i)->name(), h->SubTaskText);
    }
}

TEST_F(ChoreParts, ALevelWithoutChildrenKeepsItsCountAndListsNoSubTasks) {
    host::Object& level = rt.create_object("Bare", house);
    level.set_active(false);
    auto& s = level.add_component<Level_Settings>();
    // Both fields start with values from data to show that they are treated differently: without
    // children the count of 4 stays, while the list is emptied.
    s.TotalSubTasks = 4;
    s.SubTaskList = {"left over from data"};
    level.set_active(true);

    EXPECT_EQ(s.TotalSubTasks, 4);
    EXPECT_THAT(s.SubTaskList, IsEmpty());
    EXPECT_FALSE(s.Subtasks);
}

// active_in_data is the trigger's state before the level starts, active the one expected
// afterwards.
struct TriggerCase {
    const char* name;
    int day;
    bool active_in_data;
    bool active;
};
// Lets a failing case be printed by its name.
std::ostream& operator<<(std::ostream& os, const TriggerCase& c) {
    return os << c.name;
}

class TutorialTrigger : public ChoreParts, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TutorialTrigger, IsOnOnlyOnTheFirstDay) {
    const TriggerCase& c = GetParam();
    // The day is stored before the level is switched on, because the level decides about the
    // trigger at that moment.
    rt.store().set_int(Keys::curr_Day_No, c.day);
    host::Object& trigger = rt.create_object("TutorialTrigger", house);
    trigger.set_active(c.active_in_data);
    settings(0, 0).TutorialTrigger = &trigger;
    chore(0, 0)->set_active(true);
    EXPECT_EQ(trigger.active_self(), c.active);
}

// Day 0 must switch the trigger on and days 1 and 6 off. Each outcome is tried from both starting
// states, so a level that merely left the trigger alone would fail two of the four.
INSTANTIATE_TEST_SUITE_P(Cases, TutorialTrigger,
                         ::testing::Values(TriggerCase{"FirstDay", 0, false, true},
                                           TriggerCase{"FirstDayLeftOn", 0, true, true},
                                           TriggerCase{"SecondDay", 1, true, false},
                                           TriggerCase{"LaterDayLeftOff", 6, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The components that switch props when their chore starts, each with its two lists.
struct Switcher {
    const char* name;
    // Adds the component to the given object and returns pointers to its two lists, the enabled
    // one first. The component types differ, so this function is what lets one test handle them
    // all.
    std::function<std::pair<std::vector<host::Ref<host::Object>>*,
                            std::vector<host::Ref<host::Object>>*>(host::Object&)>
        add;
};
std::ostream& operator<<(std::ostream& os, const Switcher& c) {
    return os << c.name;
}

// Builds the entry for any component that has ToBeEnabled and ToBeDisabled. The pointers lead into
// the component itself, so they hold only as long as it exists.
template <class T>
Switcher switcher(const char* name) {
    return {name, [](host::Object& o) {
                T& t = o.add_component<T>();
                return std::make_pair(&t.ToBeEnabled, &t.ToBeDisabled);
            }};
}

class PropSwitch : public ChoreParts, public ::testing::WithParamInterface<Switcher> {};

TEST_P(PropSwitch, EnablesThenDisablesSoAPropInBothEndsOff) {
    host::Object& on = rt.create_object("On", house);
    host::Object& off = rt.create_object("Off", house);
    host::Object& both = rt.create_object("Both", house);
    on.set_active(false);
    both.set_active(false);
    host::Object& level = rt.create_object("Chore", house);
    // Inactive until the lists are filled, since the props are switched when the chore starts.
    level.set_active(false);
    auto [enabled, disabled] = GetParam().add(level);
    *enabled = {&on, &both};
    *disabled = {&off, &both};
    level.set_active(true);

    EXPECT_TRUE(on.active_self());
    EXPECT_FALSE(off.active_self());
    // This prop starts off and is in both lists. Enabling first and disabling second leaves it
    // off; the other order would leave it on.
    EXPECT_FALSE(both.active_self());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PropSwitch,
                         ::testing::Values(Switcher{"Level_Settings",
                                                    [](host::Object& o) {
                                                        auto& s = o.add_component<Level_Settings>();
                                                        return std::make_pair(&s.ToBeEnabled,
                                                                              &s.ToBeDisabled);
                                                    }},
                                           switcher<Mother_Task_2>("Mother_Task_2"),
                                           switcher<Father_Task_0>("Father_Task_0"),
                                           switcher<Father_Task_4>("Father_Task_4"),
                                           switcher<Sister_Task_3>("Sister_Task_3"),
                                           switcher<Brother_Task_0>("Brother_Task_0"),
                                           switcher<Brother_Task_4>("Brother_Task_4")),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a sub-task reporting itself ----

class SubTask : public ChoreWorld {
protected:
    // Starts a game and takes the first child of the first character's first chore, whose three
    // children are the sub-tasks.
    void SetUp() override {
        ChoreWorld::SetUp();
        gm = &play();
        tasks = chore(0, 0)->child(0);
    }
    // The index counts the children present now. A completed sub-task leaves in the next frame,
    // and the ones behind it then move up by one.
    SubTaskHandler& handler(std::size_t i) const {
        return *tasks->child(i)->get_component<SubTaskHandler>();
    }

    GameManager* gm = nullptr;
    host::Object* tasks = nullptr;
};

TEST_F(SubTask, CompletedGoesAwayTheNextFrameAndItsRowStaysTicked) {
    // A Ref turns false once its object is destroyed, so it can be tested safely after the
    // sub-task has gone, where a plain pointer could not.
    host::Ref<host::Object> done = tasks->child(1);
    handler(1)._SubTaskComplete();

    EXPECT_EQ(gm->plan.SubTasks_To_Perform, 2);
    ASSERT_EQ(task_rows().size(), 3u);
    EXPECT_TRUE(shown(task_rows()[1]->_InstrictionTick));
    EXPECT_TRUE(done) << "still there in the frame it reported";
    frames(1);
    EXPECT_FALSE(done);
    EXPECT_EQ(tasks->child_count(), 2u);
    // Two more seconds make sure that the sub-task's removal neither clears its tick nor changes
    // the count later on.
    seconds(2);
    EXPECT_TRUE(shown(task_rows()[1]->_InstrictionTick));
    EXPECT_FALSE(shown(task_rows()[0]->_InstrictionTick));
    EXPECT_EQ(gm->plan.SubTasks_To_Perform, 2);
}

TEST_F(SubTask, ReportedTwiceInOneFrameItCountsOnce) {
    // Two things entering a destination in the same step both fire its event.
    handler(1)._SubTaskComplete();
    // The sub-task is still there until the next frame, so the second report does reach it. It
    // must be ignored: the count goes from 3 to 2, not to 1.
    handler(1)._SubTaskComplete();
    EXPECT_EQ(gm->plan.SubTasks_To_Perform, 2);
    // The removal itself must not count as a further report either.
    frames(1);
    EXPECT_EQ(gm->plan.SubTasks_To_Perform, 2);
}

TEST_F(SubTask, AnInactiveSubTaskDoesNotReport) {
    // Nothing may follow from this report: the count stays at 3, the object is not removed and its
    // row gets no tick.
    tasks->child(0)->set_active(false);
    handler(0)._SubTaskComplete();
    frames(1);

    EXPECT_EQ(gm->plan.SubTasks_To_Perform, 3);
    EXPECT_EQ(tasks->child_count(), 3u);
    EXPECT_FALSE(shown(task_rows()[0]->_InstrictionTick));

    // Here the sub-task's own switch is still on and only the level above it is off, so what
    // matters is whether it is active in the scene.
    chore(0, 0)->set_active(false);
    handler(1)._SubTaskComplete();
    EXPECT_EQ(gm->plan.SubTasks_To_Perform, 3) << "nor one in an inactive level";
}

TEST_F(SubTask, ReportingEveryOneCompletesTheChore) {
    rt.store().set_int(Keys::MyBalance, 0);
    // No frame passes between the reports, so no child has left yet and the indices 0, 1 and 2
    // still mean the three original sub-tasks.
    for (std::size_t i = 0; i < 3; ++i)
        handler(i)._SubTaskComplete();
    seconds(1);
    // The balance was set to 0 first, so 50 is exactly what this one chore paid.
    EXPECT_EQ(stored(Keys::MyBalance), 50);
    EXPECT_EQ(tasks->child_count(), 0u);
}

// active is the marker's state when the sub-task reports, removed whether the map item is then
// taken off.
struct MarkerCase {
    const char* name;
    bool active;
    bool removed;
};
std::ostream& operator<<(std::ostream& os, const MarkerCase& c) {
    return os << c.name;
}

class SubTaskMarker : public SubTask, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(SubTaskMarker, IsTakenOffTheMapWhenTheSubTaskGoesIfItIsShown) {
    host::Object& marker = rt.create_object("Marker", house);
    host::Object& trail = rt.create_object("Trail", house);
    auto& item = marker.add_component<host::MiniMapItem>();
    item.footprint_trail = &trail;
    marker.set_active(GetParam().active);
    handler(2).MiniMapItem = &marker;

    // The report itself leaves the marker alone. It is dealt with when the sub-task is destroyed,
    // which happens in the next frame.
    handler(2)._SubTaskComplete();
    EXPECT_TRUE(item.visible) << "not before the sub-task is gone";
    frames(1);
    // A marker that was already off is not touched: its item stays visible and its footprint trail
    // stays on. For a marker that was shown, both are switched off.
    EXPECT_EQ(item.visible, !GetParam().removed);
    EXPECT_EQ(trail.active_self(), !GetParam().removed);
    // Holds in both cases, for different reasons: the shown marker has been switched off, the
    // hidden one never was on.
    EXPECT_FALSE(marker.active_self());
}

INSTANTIATE_TEST_SUITE_P(Cases, SubTaskMarker,
                         ::testing::Values(MarkerCase{"Shown", true, true},
                                           MarkerCase{"Hidden", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubTask, SuccessCompletesTheChoreFiveSecondsLater) {
    rt.store().set_int(Keys::MyBalance, 0);
    // Success() needs no reports from the other sub-tasks: it completes the whole chore while all
    // three are still open.
    handler(0).Success();
    // 4.98 s is one frame of 0.02 s short of five. The balance must still be 0 here and 50 after
    // the next frame.
    seconds(4.98);
    EXPECT_EQ(stored(Keys::MyBalance), 0);
    frames(1);
    EXPECT_EQ(stored(Keys::MyBalance), 50);
    EXPECT_TRUE(shown(characters[0]));
    EXPECT_TRUE(shown(characters[2])) << "the mother's chore";
}

// ---- the highlight of task objects ----

class Glow : public ChoreParts {
protected:
    /// A prop drawn by one renderer of type R with the given materials, and its highlight.
    template <class R>
    std::pair<R*, GlowOptions*> prop(std::vector<host::Material*> materials = {}) {
        // The materials are in place before GlowOptions is added, as they are on a prop that
        // already has its look. The highlight then finds the renderer on the same object.
        host::Object& o = rt.create_object("Prop", house);
        auto& r = o.add_component<R>();
        r.shared_materials = std::move(materials);
        return {&r, &o.add_component<GlowOptions>()};
    }
    // Counts rather than searches, because the same glow material can stand in a renderer's list
    // several times.
    [[nodiscard]] long glows(const host::Renderer& r) const {
        return std::count(r.shared_materials.begin(), r.shared_materials.end(), glow);
    }
};

TEST_F(Glow, AMeshRendererStandsInTwoListsAndGetsTheGlowTwice) {
    auto [r, g] = prop<host::MeshRenderer>();
    // The lists are filled as soon as the component is added, with no call from the test. A mesh
    // renderer is in both all_Renders and all_Renders_Only.
    ASSERT_EQ(g->all_Renders.size(), 1u);
    ASSERT_EQ(g->all_Renders_Only.size(), 1u);
    EXPECT_THAT(g->all_SkinnedRenders, IsEmpty());

    g->Add_Glowing();
    // Each list adds the glow once for every renderer in it, so this one gets it twice. One
    // removal goes through the same lists and takes both away.
    EXPECT_EQ(glows(*r), 2);
    g->Remove_Glowing();
    EXPECT_THAT(r->shared_materials, IsEmpty());
}

TEST_F(Glow, AddingTwiceAndRemovingOnceLeavesOneGlowPerList) {
    auto [r, g] = prop<host::MeshRenderer>();
    g->Add_Glowing();
    g->Add_Glowing();
    g->Remove_Glowing();
    // Two additions make 2 * 2 = 4 glows and one removal takes one per list, which leaves 2. The
    // next removal clears those, and the third finds nothing.
    EXPECT_EQ(glows(*r), 2);
    g->Remove_Glowing();
    g->Remove_Glowing();
    EXPECT_EQ(glows(*r), 0) << "removing more than was added is harmless";
}

TEST_F(Glow, TheGlowGoesAfterTheRenderersOwnMaterialsAndLeavesThemAlone) {
    host::Material* a = &rt.assets().add_material({"A", {}});
    host::Material* b = &rt.assets().add_material({"B", {}});
    // A plain Renderer gets the glow only once, unlike a mesh renderer, so the expected list ends
    // with a single glow.
    auto [r, g] = prop<host::Renderer>({a, b});
    g->Add_Glowing();
    EXPECT_THAT(r->shared_materials, ElementsAre(a, b, glow));
    g->Remove_Glowing();
    EXPECT_THAT(r->shared_materials, ElementsAre(a, b));
}

TEST_F(Glow, WithoutAGlowMaterialNothingChanges) {
    host::Material* a = &rt.assets().add_material({"A", {}});
    // The prop's own material must stay in both steps: with no glow material set, adding must not
    // append a null entry and removing must not take anything else.
    gm->highlight.GlowMaterial = nullptr;
    auto [r, g] = prop<host::MeshRenderer>({a});
    g->Add_Glowing();
    EXPECT_THAT(r->shared_materials, ElementsAre(a));
    g->Remove_Glowing();
    EXPECT_THAT(r->shared_materials, ElementsAre(a));
}

TEST_F(Glow, WithoutAControllerNothingChanges) {
    // The frame after destroy() lets the controller go. The assertion then makes sure Instance is
    // really empty, otherwise the test would say nothing about a missing controller.
    rt.destroy(gm->object());
    frames(1);
    ASSERT_FALSE(GameManager::Instance(rt));
    auto [r, g] = prop<host::MeshRenderer>();
    g->Add_Glowing();
    g->Remove_Glowing();
    EXPECT_THAT(r->shared_materials, IsEmpty());
}

TEST_F(Glow, ALevelTakesItsGlowAwayWhenItIsSwitchedOff) {
    auto [r, g] = prop<host::MeshRenderer>();
    Level_Settings& s = settings(0, 1);
    s.GlowTaskObjects = {g};
    chore(0, 1)->set_active(true);
    s.AddGlow();
    EXPECT_EQ(glows(*r), 2);
    // Nobody calls for the glow to be removed: switching the level off does it, so props do not
    // stay lit after their chore.
    chore(0, 1)->set_active(false);
    EXPECT_EQ(glows(*r), 0);
}

// ---- the mother's first two chores ----

class MotherChores : public Glow {};

TEST_F(MotherChores, TheFirstLightsItsObjectsAndShowsItsMarkersASecondAfterItStarts) {
    auto [r, g] = prop<host::Renderer>();
    host::Object& marker = rt.create_object("Marker", house);
    marker.set_active(false);
    host::Object& level = rt.create_object("Chore", house);
    level.set_active(false);
    auto& task = level.add_component<Mother_Task_0>();
    task.GlowTaskObjects = {g};
    // The list holds an empty entry after the marker, which must be passed over without stopping
    // the task.
    task.MapTaskObjects = {&marker, nullptr};
    level.set_active(true);

    EXPECT_EQ(glows(*r), 0) << "not at once";
    EXPECT_FALSE(marker.active_self());
    // 0.98 s is the last frame before the second is up, and the single frame after it completes
    // 1.00 s. This pins the delay to one frame.
    seconds(0.98);
    EXPECT_EQ(glows(*r), 0);
    EXPECT_FALSE(marker.active_self());
    frames(1);
    EXPECT_EQ(glows(*r), 1);
    EXPECT_TRUE(marker.active_self());
    // Long enough for a repeating timer to fire three more times, each of which would add another
    // glow.
    seconds(3);
    EXPECT_EQ(glows(*r), 1) << "once";
}

TEST_F(MotherChores, TheFirstLightsNothingWhenItGoesWithinThatSecond) {
    auto [r, g] = prop<host::Renderer>();
    host::Object& marker = rt.create_object("Marker", house);
    marker.set_active(false);
    host::Object& level = rt.create_object("Chore", house);
    // This chore is already active when its lists are filled. That works because they are read
    // only when the second is over.
    auto& task = level.add_component<Mother_Task_0>();
    task.GlowTaskObjects = {g};
    task.MapTaskObjects = {&marker};
    seconds(0.5);
    // Destroying the level halfway must drop the waiting work. The 2 s that follow go well past
    // the moment it would have run.
    rt.destroy(level);
    seconds(2);

    EXPECT_EQ(glows(*r), 0);
    EXPECT_FALSE(marker.active_self());
}

TEST_F(MotherChores, TheSecondShowsOnlyItsFirstMarker) {
    std::vector<host::MiniMapItem*> items;
    for (int i = 0; i < 3; ++i) {
        auto& item = rt.create_object("Marker" + std::to_string(i), house)
                         .add_component<host::MiniMapItem>();
        // Map items are visible by default, so they are hidden first; otherwise the one the chore
        // shows could not be told from the rest.
        item.visible = false;
        items.push_back(&item);
    }
    host::Object& level = rt.create_object("Chore", house);
    level.set_active(false);
    auto& task = level.add_component<Mother_Task_1>();
    for (auto* item : items)
        task.levelMiniMapItems.emplace_back(item);
    level.set_active(true);

    // Checked without a step in between: the marker shows as soon as the chore is switched on,
    // with no delay like that of the first chore.
    EXPECT_TRUE(items[0]->visible);
    EXPECT_FALSE(items[1]->visible);
    EXPECT_FALSE(items[2]->visible);
}

}  // namespace
