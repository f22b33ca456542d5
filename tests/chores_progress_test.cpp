// The chores done on the spot: the painting spot reveals its splashes one per step while the brush
// is in hand and shows them on the shared progress bar, the waking spot counts every step, and the
// pouring, paint-throwing, unplugging and waking spots notice the player walking in and out by
// what its right hand holds. A spot with no steps is refused by the level check and, made in code,
// changes nothing rather than fill the bar with a share of nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chores/AwakingHandler.hpp"
#include "chores/PaintingHandler.hpp"
#include "chores/PourLiquidHandler.hpp"
#include "chores/ThrowPaintHandler.hpp"
#include "chores/UnplugWireHandler.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "host/level/build_list.hpp"
#include "host/packages/melee_manager.hpp"
#include "tests/chore_world.hpp"
#include "tests/host_probes.hpp"
#include "tests/level_snippets.hpp"

namespace {

using host::Object;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Fixture for the tests of spots that count steps or watch the player. with_bar supplies the
// controller and the bar, listen counts how often an event fires, and painting and waking build
// the two counting spots. A test that skips with_bar runs with no controller, and bar and
// bar_holder stay null, so it must not touch them.
class ProgressChores : public chore_test::ChoreWorld {
protected:
    /// The controller with the bar: a filled image under a holder that starts hidden.
    GameManager& with_bar() {
        bar_holder = &rt.create_object("BarHolder", hud);
        // Hidden from the start, so a test that later finds the holder shown knows that the spot's
        // Enable_ProgressBar did it.
        bar_holder->set_active(false);
        bar = &rt.create_object("Bar", bar_holder).add_component<host::Image>();
        bar->filled = true;
        bar->set_fill_amount(0);
        // The callback copies the bar pointer into the controller, so the bar has to be built
        // before this call.
        return controller([&](GameManager& gm) { gm.playWorld._ProgressBar = bar; });
    }
    /// How many times the event has fired from now on.
    const host::AudioSource& listen(host::Event& e) {
        // Each call makes its own audio source and ties the event to its Play operation, so
        // plays() starts at 0 and serves as the count. Two listeners never share a count, even
        // when they hear the same event.
        auto& s = rt.create_object("Heard").add_component<host::AudioSource>();
        e.add(s, *rt.types().find("AudioSource")->op("Play", host::ArgKind::none));
        return s;
    }
    /// A painting spot with n splashes, created once its fields are set.
    PaintingHandler& painting(int n) {
        Object& o = rt.create_object("Wall");
        // The spot hides its splashes when it is created, which the tests see as all false before
        // the first step. On an active object that would happen while the list is still empty,
        // leaving the splashes visible.
        o.set_active(false);
        auto& p = o.add_component<PaintingHandler>();
        for (int i = 0; i < n; ++i)
            p.splashes.emplace_back(&rt.create_object("Splash" + std::to_string(i), &o));
        o.set_active(true);
        return p;
    }
    // The step count is set after the component has been added to an active object, so these tests
    // rely on the handler reading Max_Iterations when it is used and not at creation.
    AwakingHandler& waking(int steps) {
        auto& a = rt.create_object("Bed").add_component<AwakingHandler>();
        a.Max_Iterations = steps;
        return a;
    }
    /// Which splashes show.
    static std::vector<bool> revealed(const PaintingHandler& p) {
        // One entry per place in the list, in list order. A destroyed splash keeps its place and
        // reads as false, the same as a hidden one.
        std::vector<bool> out;
        for (const auto& s : p.splashes)
            out.push_back(shown(s));
        return out;
    }
    // Collects the text of error lines only, in the order logged, so a test can compare both the
    // exact wording and the number of errors.
    [[nodiscard]] std::vector<std::string> error_lines() const {
        std::vector<std::string> out;
        for (const auto& l : owner->log().lines())
            if (l.level == host::LogLevel::error) out.push_back(l.text);
        return out;
    }

    // Null until with_bar has run; the same holds for bar.
    host::Object* bar_holder = nullptr;
    host::Image* bar = nullptr;
};

// ---- painting ----

TEST_F(ProgressChores, FourSplashesAreRevealedInOrderAndTheFullBarFiresOnEveryLaterStep) {
    with_bar();
    PaintingHandler& p = painting(4);
    const host::AudioSource& done = listen(p.OnProgressComplete);
    EXPECT_THAT(revealed(p), ElementsAre(false, false, false, false));

    p.Enable_ProgressBar();
    EXPECT_TRUE(p.BrushInHand);
    EXPECT_TRUE(shown(bar_holder));
    // Opening the bar writes the current share, here 0 of 4, without counting as a step.
    EXPECT_EQ(bar->fill_amount(), 0);

    // Quarters are exact in binary floating point, so plain equality is enough here; the waking
    // test works with thirds and needs an approximate comparison.
    const float fills[] = {0.25f, 0.5f, 0.75f, 1};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        p.UpdateProgress();
        EXPECT_EQ(bar->fill_amount(), fills[step]);
        // Checks the splashes still hidden as well as those revealed: after the step with index 1,
        // splashes 0 and 1 must show while 2 and 3 must not.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(revealed(p)[static_cast<std::size_t>(i)], i <= step);
        EXPECT_EQ(done.plays(), step == 3 ? 1 : 0);
    }
    p.UpdateProgress();  // past the last splash: nothing more to reveal, the bar stays full
    // The count runs on past the list, to 5 of 4, while the bar stays at 1. Every step from the
    // fourth onward fires the event, hence 2 plays after five steps.
    EXPECT_EQ(p.current_splash(), 5);
    EXPECT_EQ(bar->fill_amount(), 1);
    EXPECT_EQ(done.plays(), 2);
    EXPECT_THAT(error_lines(), IsEmpty());
}

TEST_F(ProgressChores, PaintingCountsOnlyWhileTheBrushIsInHandAndResumesWhereItStopped) {
    with_bar();
    PaintingHandler& p = painting(4);
    const host::AudioSource& done = listen(p.OnProgressComplete);

    // BrushInHand is still false, so the step is dropped whole: no count, no splash, no change to
    // the bar.
    p.UpdateProgress();  // not painting yet
    EXPECT_EQ(p.current_splash(), 0);
    EXPECT_THAT(revealed(p), ElementsAre(false, false, false, false));
    EXPECT_EQ(bar->fill_amount(), 0);

    p.Enable_ProgressBar();
    p.UpdateProgress();
    p.UpdateProgress();
    p.Disable_ProgressBar();
    EXPECT_FALSE(p.BrushInHand);
    EXPECT_FALSE(shown(bar_holder));

    // The bar is shared, so its fill may belong to somebody else. A value that no quarter step can
    // give makes a stray write by this spot visible.
    bar->set_fill_amount(0.9f);  // another spot wrote the bar meanwhile
    p.UpdateProgress();          // walked away: changes nothing
    EXPECT_EQ(p.current_splash(), 2);
    EXPECT_THAT(revealed(p), ElementsAre(true, true, false, false));
    EXPECT_EQ(bar->fill_amount(), 0.9f);

    p.Enable_ProgressBar();  // back: the bar shows the two steps done
    EXPECT_TRUE(shown(bar_holder));
    // The fill is worked out again from the spot's own count, 2 of 4 splashes, and not from the
    // 0.9 found on the bar.
    EXPECT_EQ(bar->fill_amount(), 0.5f);
    p.UpdateProgress();
    EXPECT_THAT(revealed(p), ElementsAre(true, true, true, false));
    EXPECT_EQ(done.plays(), 0);
}

TEST_F(ProgressChores, AMissingSplashIsSkippedButItsStepStillCounts) {
    with_bar();
    PaintingHandler& p = painting(2);
    // A destroyed object goes only at the end of the frame, so the step that follows is needed
    // before the reference in the list reads as empty. The list still has two places, which is why
    // the first step gives 1 of 2, or 0.5, with nothing revealed.
    rt.destroy(*p.splashes[0].get());
    rt.step(0.02);
    p.Enable_ProgressBar();
    p.UpdateProgress();
    EXPECT_EQ(bar->fill_amount(), 0.5f);
    p.UpdateProgress();
    EXPECT_THAT(revealed(p), ElementsAre(false, true));
    EXPECT_EQ(bar->fill_amount(), 1);
}

TEST_F(ProgressChores, WithoutAControllerSplashesStillHideAndShowAndTheChoreStillCompletes) {
    // No with_bar here, so there is neither a controller nor a bar. With a single splash the first
    // step is also the last, 1 of 1, and completion must not depend on the bar being there.
    PaintingHandler& p = painting(1);
    const host::AudioSource& done = listen(p.OnProgressComplete);
    EXPECT_THAT(revealed(p), ElementsAre(false));
    p.Enable_ProgressBar();
    p.UpdateProgress();
    EXPECT_THAT(revealed(p), ElementsAre(true));
    EXPECT_EQ(done.plays(), 1);
    EXPECT_THAT(error_lines(), IsEmpty());
}

// ---- waking ----

TEST_F(ProgressChores, WakingInThreeStepsFiresOnTheThirdAndEveryLaterStepShownOrNot) {
    with_bar();
    AwakingHandler& a = waking(3);
    const host::AudioSource& done = listen(a.OnProgressComplete);

    // Unlike painting, waking has no brush to wait for, so this step counts before the bar has
    // been enabled. It is the reason the bar opens at 1 of 3 and not at 0.
    a.UpdateProgress();  // every call counts, the bar hidden or not
    EXPECT_EQ(a.current_iteration(), 1);
    a.Enable_ProgressBar();
    EXPECT_TRUE(shown(bar_holder));
    // A third has no exact float value, so the comparison allows for rounding; the full bar
    // further down is exactly 1.
    EXPECT_FLOAT_EQ(bar->fill_amount(), 1.0f / 3);
    a.UpdateProgress();
    EXPECT_FLOAT_EQ(bar->fill_amount(), 2.0f / 3);
    EXPECT_EQ(done.plays(), 0);
    a.UpdateProgress();
    EXPECT_EQ(bar->fill_amount(), 1);
    EXPECT_EQ(done.plays(), 1);

    a.Disable_ProgressBar();
    EXPECT_FALSE(shown(bar_holder));
    // Steps four and five are taken with the bar hidden. Both lie past Max_Iterations and both
    // fire, which together with step three makes 3 plays and a count of 5.
    a.UpdateProgress();
    a.UpdateProgress();
    EXPECT_EQ(done.plays(), 3);
    EXPECT_EQ(a.current_iteration(), 5);
}

// ---- a spot with no steps ----

struct NoSteps {
    const char* name;
    // Chooses the handler under test: true builds a PaintingHandler, false an AwakingHandler.
    bool painting;
    int steps;  // splashes, or Max_Iterations
    // The complete text of the log line, expected twice: once from enabling the bar and once from
    // the step.
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its output in
// place of the raw bytes of the struct.
void PrintTo(const NoSteps& c, std::ostream* os) {
    *os << c.name;
}

class SpotWithoutSteps : public ProgressChores, public ::testing::WithParamInterface<NoSteps> {};

TEST_P(SpotWithoutSteps, LogsAnErrorAndLeavesTheBarTheStepsAndTheEventAlone) {
    const NoSteps& c = GetParam();
    with_bar();
    // Neither empty nor full, so a write of 0, of 1 or of a share of nothing would show up as a
    // change.
    bar->set_fill_amount(0.4f);
    // The two handlers are reached through these wrappers, so the checks below are written once
    // for both.
    std::function<void()> enable, step;
    std::function<float()> done;
    host::Event* complete = nullptr;
    if (c.painting) {
        // Capturing p by reference binds the component it refers to, not the name local to this
        // block, so the wrappers stay usable after the block ends for as long as the component
        // exists.
        PaintingHandler& p = painting(c.steps);
        enable = [&p] { p.Enable_ProgressBar(); };
        step = [&p] { p.UpdateProgress(); };
        done = [&p] { return p.current_splash(); };
        complete = &p.OnProgressComplete;
    } else {
        AwakingHandler& a = waking(c.steps);
        enable = [&a] { a.Enable_ProgressBar(); };
        step = [&a] { a.UpdateProgress(); };
        done = [&a] { return a.current_iteration(); };
        complete = &a.OnProgressComplete;
    }
    const host::AudioSource& heard = listen(*complete);

    enable();
    EXPECT_TRUE(shown(bar_holder));  // the bar still shows, with what it showed
    step();
    EXPECT_EQ(bar->fill_amount(), 0.4f);
    EXPECT_EQ(done(), 0);
    EXPECT_EQ(heard.plays(), 0);
    // Enabling and stepping each report the problem on their own, so the same line appears twice,
    // and no other error may be logged.
    EXPECT_THAT(error_lines(), ElementsAre(c.error, c.error));
}

// Zero and a negative count are both tried for waking, because a guard against zero alone would
// let -2 through and make one step a share of 1 / -2, or -0.5.
INSTANTIATE_TEST_SUITE_P(
    Progress, SpotWithoutSteps,
    ::testing::Values(
        NoSteps{"painting_without_splashes", true, 0,
                "PaintingHandler of Wall has no splashes: a share of no steps cannot be shown, so "
                "nothing changed"},
        NoSteps{"waking_in_no_steps", false, 0,
                "AwakingHandler of Bed has Max_Iterations 0: a share of no steps cannot be shown, "
                "so nothing changed"},
        NoSteps{"waking_in_negative_steps", false, -2,
                "AwakingHandler of Bed has Max_Iterations -2: a share of no steps cannot be "
                "shown, so nothing changed"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- who walks in ----

/// What the collider that walks in is.
enum class Visitor {
    // The order of these values matters: the bool lists in Spot are matched to it by position, so
    // a new visitor needs an entry in each list and in the array of the WalkingIn test.
    empty_handed,      // the player, nothing in the right hand
    with_glass,        // the player holding the "WaterGlass"
    with_brush,        // the player holding the "PaintBrush"
    with_plain_thing,  // the player holding something that is no household object
    player_no_melee,   // tagged "Player" but without the melee manager
    untagged_glass,    // the melee manager holding the glass, the collider untagged
};

// Describes one spot type through plain function pointers, so a single test body can add any of
// the four handlers and reach its two events without knowing its class.
struct Spot {
    const char* name;
    host::Component& (*add)(Object&);
    host::Event& (*enter)(host::Component&);
    host::Event& (*exit)(host::Component&);
    /// For each Visitor, in order: whether walking in fires OnPlayerEnter and walking out
    /// OnPlayerExit.
    std::vector<bool> enters, exits;
};

void PrintTo(const Spot& s, std::ostream* os) {
    *os << s.name;
}

// Fills a Spot for handler type T. The lambdas capture nothing and so convert to function
// pointers. The casts are valid only for a component made by the add of the same Spot, since that
// is what guarantees it is a T.
template <class T>
Spot spot(const char* name, std::vector<bool> enters, std::vector<bool> exits) {
    return {name,
            [](Object& o) -> host::Component& { return o.add_component<T>(); },
            [](host::Component& c) -> host::Event& { return static_cast<T&>(c).OnPlayerEnter; },
            [](host::Component& c) -> host::Event& { return static_cast<T&>(c).OnPlayerExit; },
            std::move(enters),
            std::move(exits)};
}

class WalkingIn : public ProgressChores, public ::testing::WithParamInterface<Spot> {
protected:
    host::Collider& visitor(Visitor v) {
        Object& o = rt.create_object("Visitor");
        o.set_tag(v == Visitor::untagged_glass ? "Untagged" : "Player");
        auto& collider = o.add_component<host::Collider>();
        auto& hands = o.add_component<host::CollectControl>();
        // This visitor still holds the glass, so the missing melee manager is the only thing that
        // sets it apart from with_glass.
        if (v != Visitor::player_no_melee) o.add_component<host::MeleeManager>();
        // Puts a household object in the right hand: a child of the visitor with a
        // vWeaponConstrain whose Name tells the tools apart.
        auto held = [&](const char* name) {
            Object& thing = rt.create_object(name, &o);
            thing.add_component<vWeaponConstrain>().Name = name;
            hands.right_hand_item = &thing;
        };
        // Three visitors hold the same glass and differ only in tag or melee manager, so a
        // different outcome among them comes from who they are and not from what they carry.
        switch (v) {
            case Visitor::with_glass:
            case Visitor::untagged_glass:
            case Visitor::player_no_melee:
                held("WaterGlass");
                break;
            case Visitor::with_brush:
                held("PaintBrush");
                break;
            case Visitor::with_plain_thing:
                // Something is in the hand but it has no vWeaponConstrain. The spot must cope with
                // the absent component and must not take the hand for empty.
                hands.right_hand_item = &rt.create_object("Stick", &o);
                break;
            case Visitor::empty_handed:
                break;
        }
        return collider;
    }
};

TEST_P(WalkingIn, FiresTheSpotsEventsOnlyForWhatItWaitsFor) {
    const Spot& s = GetParam();
    // Same order as the enum and as the bool lists; the index i ties the three together.
    const Visitor all[] = {Visitor::empty_handed,    Visitor::with_glass,
                           Visitor::with_brush,      Visitor::with_plain_thing,
                           Visitor::player_no_melee, Visitor::untagged_glass};
    for (std::size_t i = 0; i < std::size(all); ++i) {
        SCOPED_TRACE(i);
        // A new spot, new listeners and a new visitor for each round, so every count starts at 0
        // and no round depends on the one before.
        Object& o = rt.create_object(s.name);
        o.add_component<host::Collider>().is_trigger = true;
        host::Component& c = s.add(o);
        const host::AudioSource& entered = listen(s.enter(c));
        const host::AudioSource& left = listen(s.exit(c));
        host::Collider& who = visitor(all[i]);
        // The callbacks are called directly, with no frame stepped and no physics involved, so
        // only the spot's own decision is tested.
        c.on_trigger_enter(who);
        c.on_trigger_exit(who);
        // For AwakingHandler and the visitor with the glass, enters[1] is false and exits[1] is
        // true: walking in needs an empty hand, walking out does not, so the first count is 0 and
        // the second 1.
        EXPECT_EQ(entered.plays(), s.enters[i] ? 1 : 0);
        EXPECT_EQ(left.plays(), s.exits[i] ? 1 : 0);
    }
}

// Visitors: empty-handed, glass, brush, plain thing, no melee manager, untagged with the glass.
INSTANTIATE_TEST_SUITE_P(
    Progress, WalkingIn,
    ::testing::Values(
        spot<AwakingHandler>("AwakingHandler", {true, false, false, false, false, false},
                             {true, true, true, true, true, false}),
        spot<PourLiquidHandler>("PourLiquidHandler", {false, true, false, false, false, false},
                                {false, true, false, false, false, false}),
        spot<ThrowPaintHandler>("ThrowPaintHandler", {false, false, true, false, false, false},
                                {false, false, true, false, false, false}),
        spot<UnplugWireHandler>("UnplugWireHandler", {true, true, true, true, true, false},
                                {true, true, true, true, true, false})),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressChores, AToolSpotIgnoresThePlayerWhoPutTheToolDownBeforeWalkingOut) {
    Object& o = rt.create_object("Sink");
    o.add_component<host::Collider>().is_trigger = true;
    auto& pour = o.add_component<PourLiquidHandler>();
    const host::AudioSource& left = listen(pour.OnPlayerExit);
    Object& player = rt.create_object("Player");
    player.set_tag("Player");
    auto& collider = player.add_component<host::Collider>();
    auto& hands = player.add_component<host::CollectControl>();
    player.add_component<host::MeleeManager>();
    Object& glass = rt.create_object("Glass", &player);
    glass.add_component<vWeaponConstrain>().Name = "WaterGlass";
    hands.right_hand_item = &glass;

    pour.on_trigger_enter(collider);
    // The glass leaves the hand between the two calls. The spot judges by what is held at the
    // moment of walking out and does not remember what it saw on the way in, so the exit event
    // stays silent.
    hands.right_hand_item = nullptr;
    pour.on_trigger_exit(collider);
    EXPECT_EQ(left.plays(), 0);
}

TEST_F(ProgressChores, TaskCompletedFiresOnTaskCompleteOfEachOneGoSpot) {
    Object& o = rt.create_object("Spots");
    // These three spots share the base TaskSpot, which holds OnTaskComplete, so one loop can treat
    // them alike. All of them sit on one object, and each must fire only its own event.
    TaskSpot* spots[] = {&o.add_component<PourLiquidHandler>(),
                         &o.add_component<ThrowPaintHandler>(),
                         &o.add_component<UnplugWireHandler>()};
    for (TaskSpot* s : spots) {
        const host::AudioSource& done = listen(s->OnTaskComplete);
        // The operation is called by its name with no arguments, and the result is checked as
        // well, so a call that is not accepted fails here and not only as a missing play.
        EXPECT_TRUE(s->call("TaskCompleted", {}));
        EXPECT_EQ(done.plays(), 1);
    }
}

// ---- the level check ----

using level_test::problems_of;
using level_test::Snippet;

// Needs no running world: each case is a piece of level text and the problems expected from it, so
// it does not build on ProgressChores.
class ProgressLevelCheck : public ::testing::TestWithParam<Snippet> {};

TEST_P(ProgressLevelCheck, ReportsSpotsWithoutStepsAndWithoutTriggers) {
    // The whole list is compared in order, so an unexpected extra problem fails the case too, and
    // an empty list means the level must pass without any.
    EXPECT_THAT(problems_of(GetParam().objects), ElementsAreArray(GetParam().problems));
}

// Cases about step counts give the bed a trigger collider, so that only the count is reported. A
// painting spot needs no collider, one trigger may serve several spots on the same object, and a
// collider that is not a trigger counts as none, as the Sink in the last case shows. A splashes
// value of the wrong kind yields one problem, without the complaint about missing splashes on top.
INSTANTIATE_TEST_SUITE_P(
    Progress, ProgressLevelCheck,
    ::testing::Values(
        Snippet{"every_spot_as_it_should_be",
                R"({"name": "Wall", "components": [{"type": "PaintingHandler",
                                                    "splashes": ["s1"], "BrushInHand": false}],
                    "children": [{"name": "Splash", "id": "s1"}]},
                   {"name": "Player", "tag": "Player"},
                   {"name": "Bed", "components": [{"type": "Collider", "is_trigger": true},
                                                  {"type": "AwakingHandler", "Max_Iterations": 3}]},
                   {"name": "Sink", "components": [{"type": "Collider", "is_trigger": true},
                                                   {"type": "PourLiquidHandler"},
                                                   {"type": "ThrowPaintHandler"},
                                                   {"type": "UnplugWireHandler"}]})",
                {}},
        Snippet{"painting_without_splashes",
                R"({"name": "Wall", "components": [{"type": "PaintingHandler"}]})",
                {"s.json: Wall [PaintingHandler]: splashes: a painting spot needs at least one "
                 "splash: its progress is the share of its splashes revealed"}},
        Snippet{"painting_with_an_empty_list",
                R"({"name": "Wall", "components": [{"type": "PaintingHandler", "splashes": []}]})",
                {"s.json: Wall [PaintingHandler]: splashes: a painting spot needs at least one "
                 "splash: its progress is the share of its splashes revealed"}},
        Snippet{"painting_splashes_of_the_wrong_kind",
                R"({"name": "Wall", "components": [{"type": "PaintingHandler", "splashes": 3}]})",
                {"s.json: Wall [PaintingHandler]: splashes: expected a list [...], found 3"}},
        Snippet{"waking_in_no_steps",
                R"({"name": "Bed", "components": [{"type": "Collider", "is_trigger": true},
                    {"type": "AwakingHandler", "Max_Iterations": 0}]})",
                {"s.json: Bed [AwakingHandler]: Max_Iterations: a waking spot needs more than 0 "
                 "steps, found 0"}},
        Snippet{"waking_in_negative_steps",
                R"({"name": "Bed", "components": [{"type": "Collider", "is_trigger": true},
                    {"type": "AwakingHandler", "Max_Iterations": -1}]})",
                {"s.json: Bed [AwakingHandler]: Max_Iterations: a waking spot needs more than 0 "
                 "steps, found -1"}},
        Snippet{"waking_steps_left_out",
                R"({"name": "Bed", "components": [{"type": "Collider", "is_trigger": true},
                    {"type": "AwakingHandler"}]})",
                {"s.json: Bed [AwakingHandler]: Max_Iterations: not set: a waking spot needs its "
                 "number of steps, more than 0"}},
        Snippet{"spots_without_triggers",
                R"({"name": "Bed", "components": [{"type": "AwakingHandler", "Max_Iterations": 2}]},
                   {"name": "Sink", "components": [{"type": "Collider"},
                                                   {"type": "PourLiquidHandler"}]},
                   {"name": "Easel", "components": [{"type": "ThrowPaintHandler"}]},
                   {"name": "Socket", "components": [{"type": "UnplugWireHandler"}]})",
                {"s.json: Bed [AwakingHandler]: has no trigger collider, so it is never told of "
                 "anything entering",
                 "s.json: Sink [PourLiquidHandler]: has no trigger collider, so it is never told "
                 "of anything entering",
                 "s.json: Easel [ThrowPaintHandler]: has no trigger collider, so it is never told "
                 "of anything entering",
                 "s.json: Socket [UnplugWireHandler]: has no trigger collider, so it is never "
                 "told of anything entering"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
