// The lifecycle of components as order probes see it: creation at first activation, enable and
// disable, start once before the first tick, the order of the phases within a frame, and
// destruction at the end of the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "host/components/shown_by_setting.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host_test::Lines;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests read the probes' trace in two ways: take() returns the lines and empties the trace,
// while ending() picks lines by their suffix and leaves them in place. A check with ending()
// therefore covers everything since the last take().
class Lifecycle : public host_test::Traced {};

// ---- creation and activation ----

TEST_F(Lifecycle, AddingToAnActiveObjectCreatesAndEnablesAtOnceAndStartsNextFrame) {
    // The object is active from the start, so both hooks run inside add_component, before the
    // label can be set. Until then the probe writes the object's name, hence "Kettle.create" but
    // "A.start".
    Object& o = rt.create_object("Kettle");
    o.add_component<Probe>().label = "A";  // label set after create and enable ran
    EXPECT_THAT(take(), ElementsAre("Kettle.create", "Kettle.enable"));
    rt.step(0.25);
    EXPECT_THAT(ending(".start"), ElementsAre("A.start"));
    rt.step(0.25);
    // The trace was not emptied between the two frames, so a second start would show up here as a
    // second line.
    EXPECT_THAT(ending(".start"), ElementsAre("A.start")) << "on_start runs once";
}

TEST_F(Lifecycle, ObjectCreatedInactiveIsCreatedOnlyWhenActivated) {
    Object& o = rt.create_object("Drawer");
    // The object has to be switched off before the probe is added; on an active object the create
    // hook would run at once.
    o.set_active(false);
    o.add_component<Probe>();
    frames(2);
    EXPECT_THAT(take(), IsEmpty());

    o.set_active(true);
    EXPECT_THAT(take(), ElementsAre("Drawer.create", "Drawer.enable"));
    rt.step(0.25);
    // Only the first line is compared, as the rest of the frame follows it: start was owed since
    // the activation and is paid before any phase.
    EXPECT_EQ(take().front(), "Drawer.start");

    o.set_active(false);
    EXPECT_THAT(take(), ElementsAre("Drawer.disable"));
    o.set_active(true);
    rt.step(0.25);
    // A second create would come before enable, so enable as the first line rules it out.
    EXPECT_EQ(take().front(), "Drawer.enable") << "created and started only once";
}

TEST_F(Lifecycle, ChildrenOfAnInactiveParentAreCreatedWithTheParent) {
    Object& parent = rt.create_object("Cupboard");
    parent.set_active(false);
    Object& child = rt.create_object("Cup", &parent);
    child.add_component<Probe>();
    // Saucer is switched off by itself and Cup only through its parent. That difference decides
    // which of them wakes up below.
    Object& hidden = rt.create_object("Saucer", &parent);
    hidden.set_active(false);
    hidden.add_component<Probe>();
    EXPECT_FALSE(child.active_in_world());
    EXPECT_TRUE(child.active_self());
    EXPECT_THAT(take(), IsEmpty());

    // Activation passes down the tree but stops at an object whose own flag is off, so Saucer's
    // probe is still not created.
    parent.set_active(true);
    EXPECT_TRUE(child.active_in_world());
    EXPECT_FALSE(hidden.active_in_world());
    EXPECT_THAT(take(), ElementsAre("Cup.create", "Cup.enable"));

    parent.set_active(false);
    EXPECT_THAT(take(), ElementsAre("Cup.disable"));
}

TEST_F(Lifecycle, SetEnabledRunsEnableAndDisableOnlyWhereTheObjectIsActive) {
    // The first frame is run and its trace dropped, so create, enable and start are out of the way
    // and the checks see only the effect of set_enabled.
    Probe& p = probe("Tap");
    rt.step(0.25);
    take();

    p.set_enabled(false);
    p.set_enabled(false);  // no change, no hook
    EXPECT_THAT(take(), ElementsAre("Tap.disable"));
    rt.step(0.25);
    EXPECT_THAT(take(), IsEmpty()) << "a disabled component takes no part in the frame";

    p.set_enabled(true);
    EXPECT_THAT(take(), ElementsAre("Tap.enable"));

    // With the object inactive, set_enabled only changes the flag. The hooks follow the
    // combination of both flags, so the last value, disabled, is what counts when the object comes
    // back.
    p.object().set_active(false);
    take();
    p.set_enabled(false);
    p.set_enabled(true);
    p.set_enabled(false);
    EXPECT_THAT(take(), IsEmpty()) << "the object is inactive";
    p.object().set_active(true);
    EXPECT_THAT(take(), IsEmpty()) << "the component is still disabled";
    p.set_enabled(true);
    EXPECT_THAT(take(), ElementsAre("Tap.enable"));
}

TEST_F(Lifecycle, StartRunsAfterTheWholeLoadWasCreated) {
    // A tree built with hooks held (as a scene or a template copy is) comes to life as a whole.
    Object* root = nullptr;
    {
        // Hooks are held for as long as this guard lives. The block ends before activate() is
        // called, which then runs the hooks for the whole tree.
        host::Runtime::HeldHooks held(rt);
        root = &rt.create_object("Kitchen");
        root->add_component<Probe>();
        Object& sink = rt.create_object("Sink", root);
        sink.add_component<Probe>();
        rt.create_object("Stove", root).add_component<Probe>();
        EXPECT_THAT(take(), IsEmpty()) << "hooks are held while the tree is built";
    }
    rt.activate(*root);
    // Create and enable run as a pair for each component, parents before children and siblings in
    // the order they were made.
    EXPECT_THAT(take(), ElementsAre("Kitchen.create", "Kitchen.enable", "Sink.create",
                                    "Sink.enable", "Stove.create", "Stove.enable"));
    rt.step(0.25);
    Lines frame = take();
    // Guards the iterator range below, which would be invalid with fewer than four lines.
    ASSERT_GE(frame.size(), 4u);
    // A frame of 0.25 holds several physics steps, so only its beginning is compared: the three
    // starts and then the first physics line, which shows that no phase begins before all have
    // started.
    EXPECT_THAT(Lines(frame.begin(), frame.begin() + 4),
                ElementsAre("Kitchen.start", "Sink.start", "Stove.start", "Kitchen.physics"));
}

TEST_F(Lifecycle, ComponentAddedDuringOnCreateOfALoadStartsWithIt) {
    Object* root = nullptr;
    {
        host::Runtime::HeldHooks held(rt);
        root = &rt.create_object("Room");
        Probe& p = root->add_component<Probe>();
        p.label = "First";
        // The second probe is added while the first is still inside its create hook. Its label is
        // set only after add_component has returned, so its own create and enable appear as
        // "Room".
        p.on["create"] = [](Probe& self) { self.object().add_component<Probe>().label = "Second"; };
    }
    rt.activate(*root);
    // The newcomer is live before the component that added it: start follows becoming live.
    EXPECT_THAT(take(), ElementsAre("First.create", "Room.create", "Room.enable", "First.enable"));
    rt.step(0.25);
    // Second became live before First was enabled, and starts follow that order rather than the
    // order of adding.
    EXPECT_THAT(ending(".start"), ElementsAre("Second.start", "First.start"));
}

// ---- the frame ----

TEST_F(Lifecycle, PhasesRunInFrameOrder) {
    Probe& a = probe("A");
    probe("B");
    // A routine and a delayed call show where their phases sit: after tick, before late tick.
    a.on["start"] = [](Probe& self) {
        // The routine runs at once up to its first suspension, so "A.blink0" appears inside the
        // start phase, before B starts. Its next part is due in the following frame.
        self.start_routine(self.Blink());
        self.invoke_later(&Probe::Ping, 0.0);
    };
    take();
    // The delayed call with no delay still waits for its own place after the ticks, so "A.Ping"
    // comes in this same frame but not within start.
    rt.step(0.02);                                                     // exactly one physics step
    EXPECT_THAT(take(), ElementsAre("A.start", "A.blink0", "B.start",  //
                                    "A.physics", "B.physics",          //
                                    "A.tick", "B.tick",                //
                                    "A.Ping",                          //
                                    "A.late", "B.late",                //
                                    "A.ik", "B.ik",                    //
                                    "A.gui", "B.gui"));
    // No start and no Ping are left. The routine resumes after all ticks and before the late
    // ticks, where the delayed call ran the frame before.
    rt.step(0.02);
    EXPECT_THAT(take(), ElementsAre("A.physics", "B.physics", "A.tick", "B.tick", "A.blink1",
                                    "A.late", "B.late", "A.ik", "B.ik", "A.gui", "B.gui"));
}

// One run of equal frames. The expected steps are a total over all of them, so a remainder carried
// from one frame to the next shows in the number.
struct PhysicsCase {
    const char* name;
    double dt;
    int frames;
    double time_scale;
    int steps;  // physics ticks seen over all the frames
};

void PrintTo(const PhysicsCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsSteps : public host_test::Traced, public ::testing::WithParamInterface<PhysicsCase> {};

// Each frame adds its scaled time to a debt, which is paid in whole fixed steps; what is left over
// waits for the next frame.
TEST_P(PhysicsSteps, GameTimeOwedIsPaidInFixedSteps) {
    const PhysicsCase& c = GetParam();
    Probe& p = probe("Body");
    std::vector<double> deltas;
    // The clock is read from inside the hook because delta_time() answers differently there: it
    // gives the fixed step during physics and the frame's scaled time outside.
    p.on["physics"] = [&](Probe& self) { deltas.push_back(self.runtime().clock().delta_time()); };
    rt.clock().set_time_scale(c.time_scale);
    frames(c.frames, c.dt);
    EXPECT_EQ(static_cast<int>(ending(".physics").size()), c.steps);
    for (double d : deltas)
        EXPECT_DOUBLE_EQ(d, host::Clock::fixed_step);
    // After the last frame the clock must be back on the frame's own delta. For "half_speed" that
    // is 0.1 * 0.5 = 0.05.
    EXPECT_DOUBLE_EQ(rt.clock().delta_time(), c.dt * c.time_scale)
        << "outside physics: the frame's";
}

// With steps of 0.02, a frame of 0.05 pays 2 and leaves 0.01. A second one makes the debt 0.06 and
// pays 3 more, hence 5 for "remainder_carried". Three frames of 0.01 reach 0.03 and pay 1. At half
// speed two frames of 0.1 owe 0.05 each, again 5, and with a scale of 0 nothing is ever owed.
INSTANTIATE_TEST_SUITE_P(Clock, PhysicsSteps,
                         ::testing::Values(PhysicsCase{"one_step_frames", 0.02, 50, 1.0, 50},
                                           PhysicsCase{"frame_of_2_5_steps", 0.05, 1, 1.0, 2},
                                           PhysicsCase{"remainder_carried", 0.05, 2, 1.0, 5},
                                           PhysicsCase{"short_frames_accumulate", 0.01, 3, 1.0, 1},
                                           PhysicsCase{"long_frame", 0.1, 1, 1.0, 5},
                                           PhysicsCase{"half_speed", 0.1, 2, 0.5, 5},
                                           PhysicsCase{"paused", 0.05, 4, 0.0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, EnabledDuringATickJoinsTheNextFrame) {
    Probe& a = probe("A");
    Probe& b = probe("B");
    rt.step(0.25);
    b.set_enabled(false);
    // The hook removes itself, so B is enabled in one frame only and the next frame runs
    // undisturbed.
    a.on["tick"] = [&](Probe&) {
        b.set_enabled(true);
        a.on.erase("tick");
    };
    take();
    rt.step(0.25);
    // B's enable hook runs at once, but B takes part neither in the tick that is under way nor in
    // the later phases of this frame.
    EXPECT_THAT(ending(".tick"), ElementsAre("A.tick"));
    EXPECT_THAT(ending(".late"), ElementsAre("A.late"));
    EXPECT_THAT(ending(".enable"), ElementsAre("B.enable"));
    take();
    rt.step(0.25);
    EXPECT_THAT(ending(".tick"), ElementsAre("A.tick", "B.tick"));
}

TEST_F(Lifecycle, ComponentAddedDuringATickStartsAndTicksNextFrame) {
    Probe& a = probe("A");
    rt.step(0.02);
    a.label = "Old";
    // The component is added in the middle of the tick phase, whose list must not grow under the
    // loop that walks it. The hook removes itself so that only one is added.
    a.on["tick"] = [&](Probe& self) {
        self.object().add_component<Probe>().label = "New";  // label set after create and enable
        self.on.erase("tick");
    };
    take();
    rt.step(0.02);
    // The newcomer's create and enable stand inside the tick phase under the object's name, since
    // its label is not set yet. It has no line in late, ik or gui.
    EXPECT_THAT(take(), ElementsAre("Old.physics", "Old.tick", "A.create", "A.enable", "Old.late",
                                    "Old.ik", "Old.gui"));
    // Now it starts before the physics and then runs after Old in every phase, as it joined later.
    rt.step(0.02);
    EXPECT_THAT(take(),
                ElementsAre("New.start", "Old.physics", "New.physics", "Old.tick", "New.tick",
                            "Old.late", "New.late", "Old.ik", "New.ik", "Old.gui", "New.gui"));
}

TEST_F(Lifecycle, DisabledMidPhaseIsSkippedAtOnce) {
    Probe& a = probe("A");
    Probe& b = probe("B");
    Probe& c = probe("C");
    rt.step(0.25);
    // Covers three ways of leaving in mid-phase: a component that is still to come, the one that
    // is running, and, through C, a whole object being switched off by its own component.
    a.on["tick"] = [&](Probe& self) {
        b.set_enabled(false);  // later in this phase: not ticked
        self.set_enabled(false);
    };
    c.on["tick"] = [&](Probe& self) { self.object().set_active(false); };
    take();
    rt.step(0.02);
    // B has no tick line because it was disabled before its turn, yet C still gets its turn
    // although two entries before it have left. With all three gone, the late, ik and gui phases
    // write nothing.
    EXPECT_THAT(take(), ElementsAre("A.physics", "B.physics", "C.physics", "A.tick", "B.disable",
                                    "A.disable", "C.tick", "C.disable"));
    rt.step(0.02);
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Lifecycle, ComponentsRunInTheOrderTheyJoined) {
    // The names are deliberately out of alphabetical order, so that the order of joining cannot be
    // mistaken for sorting.
    probe("C");
    Probe& a = probe("A");
    probe("B");
    rt.step(0.25);
    take();
    rt.step(0.25);
    EXPECT_THAT(ending(".tick"), ElementsAre("C.tick", "A.tick", "B.tick"));

    // Leaving and coming back puts it last; the others keep their order.
    a.set_enabled(false);
    a.set_enabled(true);
    take();
    rt.step(0.25);
    EXPECT_THAT(ending(".tick"), ElementsAre("C.tick", "B.tick", "A.tick"));
    // A late phase is compared as well, since rejoining must move the component to the end there
    // too.
    EXPECT_THAT(ending(".gui"), ElementsAre("C.gui", "B.gui", "A.gui"));
    // Leaving and rejoining must not leave an old entry behind: three live probes, three entries.
    EXPECT_EQ(rt.phase_size(host::Phase::tick), 3u);
}

TEST_F(Lifecycle, ReenabledBeforeItsFirstFrameStartsOnce) {
    Probe& p = probe("Fridge");
    // The probe goes on and off while its start is still owed. Each enable could queue it again,
    // so the start and the tick are both counted to show that it stands in the frame once.
    p.set_enabled(false);
    p.set_enabled(true);
    p.set_enabled(false);
    p.set_enabled(true);
    take();
    rt.step(0.25);
    EXPECT_THAT(ending(".start"), ElementsAre("Fridge.start"));
    EXPECT_EQ(ending(".tick").size(), 1u);
}

TEST_F(Lifecycle, DisabledInItsOwnStartDoesNotJoin) {
    Probe& p = probe("Radio");
    // The hook disables the probe at the point where it would go on to join the phases, so the
    // frame must end for it after the disable line.
    p.on["start"] = [](Probe& self) { self.set_enabled(false); };
    take();
    rt.step(0.25);
    EXPECT_THAT(take(), ElementsAre("Radio.start", "Radio.disable"));
    // Without this the probe would disable itself again if a second start were to run. The frame
    // below begins with physics, which shows that the first start still counts.
    p.on.erase("start");
    p.set_enabled(true);
    take();
    rt.step(0.02);
    EXPECT_THAT(take(),
                ElementsAre("Radio.physics", "Radio.tick", "Radio.late", "Radio.ik", "Radio.gui"))
        << "joins without a second start";
}

// ---- destruction ----

TEST_F(Lifecycle, DestroyedObjectIsDisabledThenDestroyedAtTheEndOfTheFrame) {
    Probe& parent = probe("Table");
    probe("Plate", &parent.object());
    probe("Other");
    rt.step(0.25);
    // destroy() only marks the object. Both it and its child run through the remaining phases of
    // the frame, and the hooks come after gui.
    parent.on["tick"] = [](Probe& self) { self.runtime().destroy(self.object()); };
    take();
    rt.step(0.02);
    // The whole subtree is disabled before any part of it is destroyed, so a destroy hook never
    // sees a sibling or child that is still enabled. Parents go before children in both passes.
    EXPECT_THAT(take(),
                ElementsAre("Table.physics", "Plate.physics", "Other.physics",  //
                            "Table.tick", "Plate.tick", "Other.tick",           //
                            "Table.late", "Plate.late", "Other.late",           //
                            "Table.ik", "Plate.ik", "Other.ik",                 //
                            "Table.gui", "Plate.gui", "Other.gui",              //
                            "Table.disable", "Plate.disable", "Table.destroy", "Plate.destroy"));
    rt.step(0.02);
    EXPECT_THAT(ending(".tick"), ElementsAre("Other.tick"));
    // The phase list must have dropped both destroyed probes; only Other is left.
    EXPECT_EQ(rt.phase_size(host::Phase::tick), 1u);
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsNeighboursRunning) {
    Object& o = rt.create_object("Oven");
    Probe& a = o.add_component<Probe>();
    a.label = "A";
    o.add_component<Probe>().label = "B";
    rt.step(0.25);
    take();
    // Destroys the component and not its object, and does so between frames, so the removal waits
    // for the end of the next one.
    rt.destroy(a);
    rt.destroy(a);  // twice is once
    rt.step(0.02);
    const Lines frame = take();
    // Only the end of the trace is compared: asking twice must still give one disable and one
    // destroy, after everything else in the frame.
    EXPECT_THAT(Lines(frame.end() - 2, frame.end()), ElementsAre("A.disable", "A.destroy"));
    rt.step(0.02);
    EXPECT_THAT(take(), ElementsAre("B.physics", "B.tick", "B.late", "B.ik", "B.gui"));
}

TEST_F(Lifecycle, DestroyingADisabledComponentRunsOnlyOnDestroy) {
    Probe& p = probe("Toaster");
    // The disable hook runs here and its line is dropped below. The destruction must not run it a
    // second time.
    p.set_enabled(false);
    take();
    rt.destroy(p);
    rt.step(0.25);
    EXPECT_THAT(take(), ElementsAre("Toaster.destroy"));
}

TEST_F(Lifecycle, NeverActivatedObjectIsDestroyedWithoutHooks) {
    Object& o = rt.create_object("Box");
    o.set_active(false);
    // The object is inactive, so the probe's create hook has not run. A destroy hook answers only
    // to a create that took place, which is why the trace stays empty while the object itself does
    // go away.
    o.add_component<Probe>();
    rt.destroy(o);
    rt.step(0.25);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(rt.find("Box"), nullptr);
}

TEST_F(Lifecycle, ObjectDestroyedInOnDestroyOfAnotherGoesInTheSameFlush) {
    Probe& a = probe("Mop");
    Probe& b = probe("Bucket");
    // A Ref turns false once its target is gone, so it can be asked about Bucket after the frame,
    // when a plain reference could no longer be used.
    host::Ref<Probe> b_ref(&b);
    // Asks for another destruction while the destructions of this frame are being carried out. The
    // flush has to go on until no request is left, because only one frame is run before the
    // checks.
    a.on["destroy"] = [&](Probe& self) { self.runtime().destroy(b.object()); };
    rt.destroy(a.object());
    rt.step(0.25);
    EXPECT_FALSE(b_ref);
    EXPECT_THAT(ending(".destroy"), ElementsAre("Mop.destroy", "Bucket.destroy"));
}

// ---- finding components ----

class Special : public Probe {
public:
    // Naming the base here is what lets a lookup by registered type find a Special when asked for
    // a Probe; the registry cannot see C++ inheritance by itself.
    static void describe(host::TypeBuilder<Special>& t) { t.base<Probe>(); }
};

class Finding : public host_test::Traced {
protected:
    // Registered so that the tests can also look it up by name and search with the type
    // information found.
    Finding() { rt.types().add<Special>("Special"); }
};

TEST_F(Finding, OnTheObjectByTypeOrBaseType) {
    // The order of adding matters: Special comes before the plain Probe, so a search for Probe has
    // to return the derived one first.
    Object& o = rt.create_object("Shelf");
    host::Text& text = o.add_component<host::Text>();
    Special& s = o.add_component<Special>();
    Probe& p = o.add_component<Probe>();
    EXPECT_EQ(o.get_component<host::Text>(), &text);
    EXPECT_EQ(o.get_component<Probe>(), &s) << "a derived type counts, first wins";
    EXPECT_EQ(o.get_component<Special>(), &s);
    EXPECT_EQ(o.get_component<host::Button>(), nullptr);
    std::vector<Probe*> all;
    o.get_components(all);
    EXPECT_THAT(all, ElementsAre(&s, &p));
    // The same search with the type known only at run time must agree with the template version
    // above, for the base type as well as the derived one.
    EXPECT_EQ(o.get_component(*rt.types().find("Probe")), &s)
        << "by registered type, through base()";
    EXPECT_EQ(o.get_component(*rt.types().find("Special")), &s);
    EXPECT_EQ(o.get_component(*rt.types().find("Image")), nullptr);
}

TEST_F(Finding, InChildrenDepthFirstSkippingInactiveUnlessAsked) {
    // Closet lies one level deeper than Attic but in the first branch, so a breadth-first search
    // would give the other answer.
    Object& root = rt.create_object("House");
    Object& hall = rt.create_object("Hall", &root);
    Object& closet = rt.create_object("Closet", &hall);
    Object& attic = rt.create_object("Attic", &root);
    Probe& in_closet = closet.add_component<Probe>();
    Probe& in_attic = attic.add_component<Probe>();
    EXPECT_EQ(root.get_component_in_children<Probe>(), &in_closet) << "depth first, in order";

    // Closet itself stays switched on and is hidden only through its parent. The search must
    // therefore judge activity in the world, not the object's own flag.
    hall.set_active(false);
    EXPECT_EQ(root.get_component_in_children<Probe>(), &in_attic);
    EXPECT_EQ(root.get_component_in_children<Probe>(true), &in_closet);
    EXPECT_EQ(hall.get_component_in_children<Probe>(), nullptr) << "itself inactive";
    std::vector<Probe*> found;
    root.get_components_in_children(found);
    EXPECT_THAT(found, ElementsAre(&in_attic));
    // The vector is emptied so that the next check sees the results of one search only.
    found.clear();
    root.get_components_in_children(found, true);
    EXPECT_THAT(found, ElementsAre(&in_closet, &in_attic));
}

TEST_F(Finding, InParentIsTheNearestAncestor) {
    Object& root = rt.create_object("House");
    Object& room = rt.create_object("Room", &root);
    Object& bed = rt.create_object("Bed", &room);
    // Probes are added from the far end towards the object, so each new one must take the place of
    // the previous answer.
    Probe& far = root.add_component<Probe>();
    EXPECT_EQ(bed.get_component_in_parent<Probe>(), &far);
    Probe& near = room.add_component<Probe>();
    EXPECT_EQ(bed.get_component_in_parent<Probe>(), &near);
    Probe& self = bed.add_component<Probe>();
    EXPECT_EQ(bed.get_component_in_parent<Probe>(), &self) << "the object itself counts first";
    EXPECT_EQ(root.get_component_in_parent<host::Text>(), nullptr);
}

// A's child is listed before the next root: the order is that of the tree, not of levels.
TEST_F(Finding, FindAllListsLiveComponentsInTreeOrder) {
    Object& a = rt.create_object("A");
    Probe& a1 = a.add_component<Probe>();
    Object& a_child = rt.create_object("A1", &a);
    Probe& a2 = a_child.add_component<Probe>();
    Probe& b1 = probe("B");
    Probe& off = probe("Off");
    // Off is disabled on an active object and Hidden is enabled on an inactive one. Either is
    // enough to be left out, and the flag brings both back at their places in the tree.
    off.set_enabled(false);
    Probe& hidden = probe("Hidden");
    hidden.object().set_active(false);
    EXPECT_THAT(rt.find_all<Probe>(), ElementsAre(&a1, &a2, &b1));
    EXPECT_THAT(rt.find_all<Probe>(true), ElementsAre(&a1, &a2, &b1, &off, &hidden));
    EXPECT_THAT(rt.find_all<host::Text>(), IsEmpty());
}

TEST_F(Finding, ObjectsByPath) {
    Object& root = rt.create_object("Canvas");
    Object& menu = rt.create_object("Menu", &root);
    Object& play = rt.create_object("Play", &menu);
    // Switched off so that the lookups have to pass through an inactive object on the way to Play.
    menu.set_active(false);
    EXPECT_EQ(rt.find("Canvas/Menu/Play"), &play) << "inactive objects are found too";
    EXPECT_EQ(rt.find("Canvas"), &root);
    // A path given to an object starts below it, so the object's own name is not part of it.
    EXPECT_EQ(root.find("Menu/Play"), &play);
    // Each part of a path must be a direct child of the one before: Play exists, but under Menu,
    // so leaving Menu out finds nothing.
    EXPECT_EQ(rt.find("Canvas/Play"), nullptr);
    EXPECT_EQ(rt.find("Nothing"), nullptr);
    EXPECT_EQ(play.path(), "Canvas/Menu/Play");
}

// ---- transforms ----

constexpr float eps = 1e-4f;

::testing::AssertionResult Near(host::Vec3 actual, host::Vec3 expected) {
    // The tolerance is absolute and applies to each axis on its own. A NaN in any of them fails
    // its comparison and so counts as not near.
    if (std::fabs(actual.x - expected.x) < eps && std::fabs(actual.y - expected.y) < eps &&
        std::fabs(actual.z - expected.z) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
// A macro, so that a failure is reported at the line of the test. Braced vectors must be put in
// parentheses by the caller, as the preprocessor would otherwise split them at their commas.
#define EXPECT_VEC_NEAR(actual, expected) EXPECT_TRUE(Near((actual), (expected)))

// The physics world works a pose out again only when a stamp on the way to the root has moved,
// so every way of writing a transform must move it, even to the value it had, and an object made
// later (perhaps where a destroyed one was) must never show a stamp seen before.
TEST(Transforms, EveryWriteMovesTheStamp) {
    // One way of writing a transform, with the text that a failure shows for it.
    struct Case {
        const char* what;
        std::function<void(host::Transform&)> write;
    };
    // Each write is tried on a fresh child at its default pose. That is why the empty position in
    // the second case is the value the child already has, and must move the stamp all the same.
    const Case cases[] = {
        {"set_local_position",
         [](host::Transform& t) {
             t.set_local_position({1, 2, 3});
         }},
        {"the same position again", [](host::Transform& t) { t.set_local_position({}); }},
        {"set_local_rotation",
         [](host::Transform& t) { t.set_local_rotation(host::Quat::euler(0, 30, 0)); }},
        {"set_local_scale",
         [](host::Transform& t) {
             t.set_local_scale({2, 2, 2});
         }},
        {"set_position",
         [](host::Transform& t) {
             t.set_position({4, 0, 0});
         }},
        {"set_rotation", [](host::Transform& t) { t.set_rotation(host::Quat::euler(10, 0, 0)); }},
        {"translate",
         [](host::Transform& t) {
             t.translate({0, 1, 0}, host::Space::self);
         }},
        {"rotate about its own axes",
         [](host::Transform& t) {
             t.rotate({0, 45, 0}, host::Space::self);
         }},
        {"rotate about the world's",
         [](host::Transform& t) {
             t.rotate({0, 45, 0}, host::Space::world);
         }},
    };
    host::Runtime rt;
    Object& parent = rt.create_object("Parent");
    // Kept across all cases: insert() reports false for a stamp already in the set, whether it
    // came from this object or from one destroyed earlier.
    std::set<std::uint64_t> seen;
    for (const Case& c : cases) {
        Object& o = rt.create_object("Child", &parent);
        host::Transform& t = o.transform();
        EXPECT_TRUE(seen.insert(t.stamp()).second) << "a new object shows an old stamp";
        c.write(t);
        EXPECT_TRUE(seen.insert(t.stamp()).second) << c.what;
        // The destruction takes effect at the end of the frame, so the step is needed for the
        // child to be gone before the next one is made.
        rt.destroy(o);
        rt.step(0.02);
    }
}

TEST(Transforms, WorldValuesThroughAParentChain) {
    host::Runtime rt;
    Object& root = rt.create_object("Root");
    root.transform().set_local_position({10, 0, 0});
    root.transform().set_local_rotation(host::Quat::euler(0, 90, 0));  // +x turns to -z
    root.transform().set_local_scale({2, 2, 2});
    Object& arm = rt.create_object("Arm", &root);
    arm.transform().set_local_position({1, 0, 0});
    arm.transform().set_local_rotation(host::Quat::euler(0, 90, 0));
    arm.transform().set_local_scale({1, 3, 1});
    Object& hand = rt.create_object("Hand", &arm);
    hand.transform().set_local_position({1, 1, 0});

    // Arm: (1,0,0) scaled by 2 gives (2,0,0), the quarter turn makes it (0,0,-2), and the root's
    // position brings it to (10,0,-2).
    EXPECT_VEC_NEAR(arm.transform().position(), (host::Vec3{10, 0, -2}));
    // Hand: (1,1,0) scaled (1,3,1) -> (1,3,0), turned 90 -> (0,3,-1), + (1,0,0) -> (1,3,-1),
    // then root: scaled 2 -> (2,6,-2), turned 90 -> (-2,6,-2), + (10,0,0).
    EXPECT_VEC_NEAR(hand.transform().position(), (host::Vec3{8, 6, -2}));
    // Root and arm each turn by 90 degrees about y, and together they point +x at -x.
    const host::Quat r = hand.transform().rotation();
    EXPECT_VEC_NEAR(r.rotate({1, 0, 0}), (host::Vec3{-1, 0, 0})) << "two quarter turns";
    // The scales multiply along the chain axis by axis: 2*1, 2*3 and 2*1.
    EXPECT_VEC_NEAR(hand.transform().lossy_scale(), (host::Vec3{2, 6, 2}));
    // Going back through the root alone must give the hand's place in the root's space, which is
    // the value worked out above before the root's scale was applied.
    EXPECT_VEC_NEAR(root.transform().inverse_transform_point(hand.transform().position()),
                    (host::Vec3{1, 3, -1}));
}

// The pose of the topmost object in the chain; euler holds the three angles, in degrees, that are
// passed to Quat::euler.
struct ParentPose {
    const char* name;
    host::Vec3 position;
    host::Vec3 euler;
    host::Vec3 scale;
};

void PrintTo(const ParentPose& c, std::ostream* os) {
    *os << c.name;
}

class WorldRoundTrip : public ::testing::TestWithParam<ParentPose> {};

TEST_P(WorldRoundTrip, SetPositionAndRotationInWorldSpaceReadBack) {
    host::Runtime rt;
    const ParentPose& p = GetParam();
    Object& parent = rt.create_object("Parent");
    parent.transform().set_local_position(p.position);
    parent.transform().set_local_rotation(host::Quat::euler(p.euler.x, p.euler.y, p.euler.z));
    parent.transform().set_local_scale(p.scale);
    // An object between parent and child with an offset and a turn of its own, so that a world
    // value has to be taken back through two ancestors and not just one.
    Object& grand = rt.create_object("Mid", &parent);
    grand.transform().set_local_position({0.5f, -1, 2});
    grand.transform().set_local_rotation(host::Quat::euler(10, 20, 30));
    Object& child = rt.create_object("Child", &grand);

    const host::Vec3 target{3, -4, 5};
    child.transform().set_position(target);
    EXPECT_VEC_NEAR(child.transform().position(), target);
    const host::Quat turn = host::Quat::euler(15, -40, 70);
    child.transform().set_rotation(turn);
    // Rotations are compared by what they do to two axes. The components would not do, since a
    // quaternion and its negative are the same rotation.
    EXPECT_VEC_NEAR(child.transform().rotation().rotate({0, 0, 1}), turn.rotate({0, 0, 1}));
    EXPECT_VEC_NEAR(child.transform().rotation().rotate({1, 0, 0}), turn.rotate({1, 0, 0}));

    // Moving it elsewhere in the tree keeps where it is in the world.
    child.set_parent(nullptr);
    EXPECT_VEC_NEAR(child.transform().position(), target);
    // Without a parent, local and world position are the same.
    EXPECT_VEC_NEAR(child.transform().local_position(), target);
    // Goes under Parent directly and no longer under Mid, so the local values have to be worked
    // out anew and cannot be the earlier ones.
    child.set_parent(&parent);
    EXPECT_VEC_NEAR(child.transform().position(), target);
    EXPECT_VEC_NEAR(child.transform().rotation().rotate({0, 1, 0}), turn.rotate({0, 1, 0}));
}

// The "scaled" row stretches each axis differently, so undoing the scale with a single factor
// would miss the target.
INSTANTIATE_TEST_SUITE_P(
    Transforms, WorldRoundTrip,
    ::testing::Values(ParentPose{"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                      ParentPose{"moved", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
                      ParentPose{"turned", {1, 2, 3}, {30, 45, 60}, {1, 1, 1}},
                      ParentPose{"scaled", {-2, 0, 1}, {0, 0, 0}, {2, 0.5f, 4}},
                      ParentPose{"turned_and_scaled", {-2, 5, 1}, {0, 90, 0}, {3, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transforms, ReparentingUnderAnInactiveObjectDeactivates) {
    host_test::Lines trace;
    // There is no tracing fixture here, so the test installs its own list for the probes to write
    // to. The list is declared outside the block and so outlives the runtime and the probes in it.
    host_test::current_trace = &trace;
    {
        host::Runtime rt;
        rt.types().add<Probe>("Probe");
        Object& off = rt.create_object("Off");
        off.set_active(false);
        Object& o = rt.create_object("Mover");
        o.add_component<Probe>();
        // Mover's own flag stays on; only its place in the tree changes, and that alone has to run
        // disable here and enable on the way back, without a second create.
        o.set_parent(&off);
        EXPECT_FALSE(o.active_in_world());
        o.set_parent(nullptr);
        EXPECT_TRUE(o.active_in_world());
        EXPECT_THAT(trace,
                    ElementsAre("Mover.create", "Mover.enable", "Mover.disable", "Mover.enable"));
    }
    // Cleared before the local list goes out of scope, so that no later probe writes to it.
    host_test::current_trace = nullptr;
}

// ---- time ----

TEST(Time, ScaleZeroFreezesGameTimeButNotRealTime) {
    host::Runtime rt;
    rt.step(0.5);
    rt.clock().set_time_scale(0);
    rt.step(0.5);
    rt.step(0.25);
    // Only the first frame ran at scale 1, so game time stays at 0.5 while real time adds up to
    // 0.5 + 0.5 + 0.25 = 1.25. Frozen frames are still counted.
    EXPECT_DOUBLE_EQ(rt.clock().time(), 0.5);
    EXPECT_DOUBLE_EQ(rt.clock().delta_time(), 0.0);
    EXPECT_DOUBLE_EQ(rt.clock().real_time(), 1.25);
    EXPECT_DOUBLE_EQ(rt.clock().real_delta_time(), 0.25);
    EXPECT_EQ(rt.clock().frame(), 3u);
    rt.clock().set_time_scale(-1);
    EXPECT_DOUBLE_EQ(rt.clock().time_scale(), 0.0) << "negative scales are 0";
    rt.clock().set_time_scale(2);
    // Here 0.25 of real time at scale 2 adds 0.5 to the 0.5 from before the freeze.
    rt.step(0.25);
    EXPECT_DOUBLE_EQ(rt.clock().time(), 1.0);
    EXPECT_DOUBLE_EQ(rt.clock().delta_time(), 0.5);
}

TEST(Time, SecondsBecomeWholeNanosecondsWithinTheClocksRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The clock counts in signed 64-bit nanoseconds, which end near 9.22e9 seconds: 9.2e9 still
    // fits exactly, 9.3e9 does not and becomes the maximum. Negative values and NaN become 0, so
    // time can never run backwards.
    const std::pair<double, std::int64_t> cases[] = {
        {0.02, 20'000'000},
        {1e-9, 1},
        {4e-10, 0},  // rounds to nothing
        {0, 0},
        {-1, 0},
        {-inf, 0},
        {nan, 0},
        {9.2e9, 9'200'000'000'000'000'000},
        {9.3e9, host::Clock::max_ns},  // past 2^63 ns
        {1e300, host::Clock::max_ns},
        {inf, host::Clock::max_ns},
    };
    for (const auto& [seconds, ns] : cases)
        EXPECT_EQ(host::Clock::to_ns(seconds), ns) << seconds;
}

TEST(Time, TheClocksStopAtTheirRangeInsteadOfOverflowing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The end of the range in seconds, as the clock's getters report it.
    const double most = static_cast<double>(host::Clock::max_ns) / 1e9;
    struct Case {
        const char* name;
        std::vector<double> frames;
        double scale;
        double real_time;
        double game_time;
    };
    // Two frames of 5e9 seconds fit one by one, but their sum of 1e10 does not, so the addition
    // has to stop at the limit as well as the conversion. With the huge scale only game time
    // reaches it, and real time stays at 2.
    const Case cases[] = {
        {"two frames that each fit", {5e9, 5e9}, 1, most, most},
        {"one frame past the range", {1e300}, 1, most, most},
        {"an infinite frame", {inf, 1}, 1, most, most},
        {"a scale past the range", {1, 1}, 1e300, 2, most},
        {"a NaN frame counts nothing", {nan, 1}, 1, 1, 1},
        {"a negative frame counts nothing", {-5, 1}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        host::Clock clock;
        EXPECT_TRUE(clock.set_time_scale(c.scale)) << c.name;
        for (double f : c.frames)
            clock.advance(f);
        EXPECT_DOUBLE_EQ(clock.real_time(), c.real_time) << c.name;
        EXPECT_DOUBLE_EQ(clock.time(), c.game_time) << c.name;
        // A frame that adds no time, such as the NaN or the negative one, still counts as a frame.
        EXPECT_EQ(clock.frame(), c.frames.size()) << c.name;
    }
    // A physics debt at the range still pays out one fixed step at a time.
    host::Clock clock;
    // The second call adds to a debt that is already at its limit; wrapping round would make it
    // negative and leave no step to take.
    clock.advance(1e300);
    clock.advance(1e300);
    EXPECT_TRUE(clock.take_physics_step());
}

TEST(Time, AnInfiniteOrNaNScaleIsRefused) {
    host::Clock clock;
    // A value other than the default scale, so that a refused call which reset the scale would be
    // noticed.
    ASSERT_TRUE(clock.set_time_scale(0.5));
    for (double s :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(clock.set_time_scale(s)) << s;
        EXPECT_EQ(clock.time_scale(), 0.5) << s;
    }
    clock.advance(1);
    // The refused values must not have reached the time either: one second at 0.5 gives 0.5.
    EXPECT_DOUBLE_EQ(clock.time(), 0.5);
}

}  // namespace

TEST_F(Lifecycle, AnObjectShownBySettingStaysOnlyWhenTheSettingHasItsValue) {
    struct Case {
        const char* value;  // the configuration's; nullptr: not set
        bool shown;
    };
    // The order matters: the cases share one runtime and a setting stays once it is set, so the
    // case without a value has to come first.
    for (const Case c : {Case{nullptr, false}, Case{"false", false}, Case{"true", true}}) {
        if (c.value) rt.set_setting("show_fps", c.value);
        host::Object& o = rt.create_object("Readout");
        o.set_active(false);  // its fields are set before it comes to life, as level data does
        o.add_component<host::ShownBySetting>().setting = "show_fps";
        o.set_active(true);
        // The component switches off its own object while coming to life, so the result can be
        // read right after set_active(true), without running a frame.
        EXPECT_EQ(o.active_self(), c.shown) << (c.value ? c.value : "not set");
    }
}
