// Timed routines (coroutines owned by a component) and delayed calls: when they wake, what game
// and real time they follow, in which order they run, and what ends them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host::Routine;
using host::RoutineId;
using host_test::Lines;
using host_test::note;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A component whose routines note the time at which they wake.
class Timer : public host::Component {
public:
    // Set by the test from what start_routine() returns, so it holds no usable id yet while
    // StopsItself() runs its first part.
    RoutineId self_id;

    // The tag is taken by value because the coroutine frame keeps its own copy; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine WaitGame(double s, std::string tag) {
        co_await host::wait_seconds(s);
        note(tag + "@" + now());
    }
    Routine WaitReal(double s, std::string tag) {
        co_await host::wait_real_seconds(s);
        note(tag + "@" + now());
    }
    Routine EveryFrame(std::string tag) {
        // The loop has no exit: the routine lasts until it is stopped, its component is destroyed
        // or its object is deactivated.
        for (;;) {
            note(tag + "@" + now());
            co_await host::next_frame();
        }
    }
    Routine StopsItself() {
        note("begin");
        // This wait is needed before stopping: start_routine() runs the part above before it can
        // return the id that the test stores in self_id.
        co_await host::next_frame();
        stop_routine(self_id);
        // Stopping does not cut the running body short. It goes on to its next co_await and is not
        // resumed from there.
        note("stopping");
        co_await host::next_frame();
        note("never");
    }
    Routine Outer() {
        note("outer before");
        // Inner() runs up to its first wait inside this call, so its first note falls between the
        // two notes around it.
        start_routine(Inner());
        note("outer after");
        co_await host::next_frame();
        note("outer resumed");
    }
    Routine Inner() {
        note("inner begin");
        co_await host::next_frame();
        note("inner resumed");
    }
    Routine Twice(double first, double second, std::string tag) {
        co_await host::wait_seconds(first);
        co_await host::wait_seconds(second);
        note(tag);
    }
    Routine Immediate() {
        note("ran through");
        // Without this keyword the body would be an ordinary function that returns no Routine.
        co_return;
    }
    void Ping() { note("Ping@" + now()); }
    void Again() {
        note("Again@" + now());
        // Schedules the next call from inside the current one. A zero delay has to fall in the
        // next frame, or the current frame would never finish.
        invoke_later(&Timer::Again, 0.0);
    }
    void Other() { note("Other@" + now()); }
    void Takes(int) {}

    // Lists the operations that can be reached by name. Again() is absent and is scheduled through
    // its member pointer. Takes() and Immediate() are listed so that invoke_later() can refuse
    // them, one for its argument and the other for being a routine.
    static void describe(host::TypeBuilder<Timer>& t) {
        t.op("Ping", &Timer::Ping);
        t.op("Other", &Timer::Other);
        t.op("Takes", &Timer::Takes);
        t.op("Immediate", &Timer::Immediate);
    }

private:
    // Gives the frame number, not seconds: "game@12" means woken in frame 12, and "f@0" means
    // noted before the first step.
    std::string now() const {
        const auto& c = runtime().clock();
        return std::to_string(c.frame());
    }
};

class Routines : public host_test::Traced {
protected:
    Routines() { rt.types().add<Timer>("Timer"); }
    // The runtime owns the object and the component, so the reference holds only until either is
    // destroyed.
    Timer& timer(const std::string& name = "Clockwork") {
        return rt.create_object(name).add_component<Timer>();
    }
};

// ---- waits ----

TEST_F(Routines, WaitSecondsFollowsGameTimeAndStandsStillWhilePaused) {
    Timer& t = timer();
    t.start_routine(t.WaitGame(1.0, "game"));
    frames(3);  // 0.75 s
    EXPECT_THAT(trace, IsEmpty());
    rt.clock().set_time_scale(0);
    frames(8);  // two real seconds, no game time
    EXPECT_THAT(trace, IsEmpty());
    rt.clock().set_time_scale(1);
    // 0.75 s had passed before the pause, so one more frame of 0.25 s completes the second. Paused
    // frames still count as frames: 3 + 8 + 1 = 12.
    frames(1);  // game time reaches 1.0 in frame 12
    EXPECT_THAT(take(), ElementsAre("game@12"));
}

TEST_F(Routines, WaitRealSecondsIgnoresTheTimeScale) {
    Timer& t = timer();
    rt.clock().set_time_scale(0);
    t.start_routine(t.WaitReal(1.0, "real"));
    frames(3);
    EXPECT_THAT(trace, IsEmpty());
    // The fourth frame of 0.25 s completes one real second, although game time has not moved at
    // all.
    frames(1);
    EXPECT_THAT(take(), ElementsAre("real@4"));
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    Timer& t = timer();
    t.start_routine(t.EveryFrame("f"));
    EXPECT_THAT(take(), ElementsAre("f@0")) << "runs at once up to its first wait";
    frames(3);
    EXPECT_THAT(take(), ElementsAre("f@1", "f@2", "f@3"));
}

TEST_F(Routines, ZeroWaitsTakeAtLeastOneFrame) {
    Timer& t = timer();
    // Two frames pass before the hook is set, so the frames(2) further down runs frames 3 and 4.
    rt.step(0.25);
    Probe& p = rt.create_object("Starter").add_component<Probe>();
    rt.step(0.25);
    // Started during frame 3's tick with nothing to wait: still not before frame 4.
    p.on["tick"] = [&](Probe& self) {
        t.start_routine(t.WaitGame(0.0, "game"));
        t.start_routine(t.WaitReal(0.0, "real"));
        self.on.erase("tick");
    };
    take();
    frames(2);
    // Picking lines by their suffix leaves out what the Starter probe itself notes in these
    // frames.
    EXPECT_THAT(ending("@4"), ElementsAre("game@4", "real@4"));
    EXPECT_THAT(ending("@3"), IsEmpty());
}

TEST_F(Routines, RoutineThatNeverWaitsIsFinishedAtOnce) {
    Timer& t = timer();
    RoutineId id = t.start_routine(t.Immediate());
    EXPECT_THAT(take(), ElementsAre("ran through"));
    // The id of a finished routine can still be asked about; it reads as not running.
    EXPECT_FALSE(rt.routines().running(id));
    EXPECT_EQ(rt.routines().count(), 0u);
}

// ---- order ----

TEST_F(Routines, RoutinesDueTogetherResumeInStartOrder) {
    Timer& t = timer();
    // All ten are due at 0.5 s, in frame 2, so only the order of starting can tell them apart.
    for (int i = 0; i < 10; ++i)
        t.start_routine(t.WaitGame(0.5, "r" + std::to_string(i)));
    frames(2);
    EXPECT_THAT(take(), ElementsAre("r0@2", "r1@2", "r2@2", "r3@2", "r4@2", "r5@2", "r6@2", "r7@2",
                                    "r8@2", "r9@2"));
}

TEST_F(Routines, TiesGoByStartOrderWhateverEachWaitedBefore) {
    Timer& t = timer();
    // Both are due at 1.0 s; the first one started got there in two waits.
    t.start_routine(t.Twice(0.5, 0.5, "first"));
    // This one enters its last wait at 0.25 s, "first" at 0.5 s and "third" at 0 s. Ordering by
    // when the last wait began would give third, second, first, so the rank has to come from the
    // start of the routine.
    t.start_routine(t.Twice(0.25, 0.75, "second"));
    t.start_routine(t.WaitGame(1.0, "third"));
    frames(4);
    EXPECT_THAT(take(), ElementsAre("first", "second", "third@4"));
}

TEST_F(Routines, EarlierWakeTimeFirstWithinAFrame) {
    Timer& t = timer();
    t.start_routine(t.WaitGame(0.4, "late"));
    t.start_routine(t.WaitGame(0.3, "early"));
    t.start_routine(t.WaitReal(0.1, "real"));
    t.start_routine(t.EveryFrame("frame"));
    // Drops "frame@0", noted while EveryFrame() was being started.
    take();
    // A single long step makes every wait due in the same frame, so the result shows the order
    // within a frame and not the order of frames.
    rt.step(0.5);
    EXPECT_THAT(take(), ElementsAre("frame@1", "early@1", "late@1", "real@1"))
        << "frame waits, then game time, then real time";
}

// ---- starting by name ----

TEST_F(Routines, StartedByNameThroughARegisteredRoutineOp) {
    Probe& p = rt.create_object("Lamp").add_component<Probe>();
    take();
    EXPECT_TRUE(p.start_routine("Blink"));
    EXPECT_TRUE(p.start_routine("BlinkAfter", 0.5f));
    // The two BlinkAfter waits end at 0.5 s and 1.0 s, in frames 2 and 4, hence two "blinked"
    // lines. In frame 2 "blink2" comes first, because next-frame waits resume before timed ones.
    EXPECT_TRUE(p.start_routine("BlinkAfter", 1)) << "an int where a float is taken";
    frames(4);
    EXPECT_THAT(containing("blink"),
                ElementsAre("Lamp.blink0", "Lamp.blink1", "Lamp.blink2", "Lamp.blinked",
                            "Lamp.blink done", "Lamp.blinked"));
}

// One refused start: a suffix for the test's name, the operation asked for and the argument
// passed. A default Value stands for no argument.
struct BadStart {
    const char* name;
    const char* op;
    host::Value arg;
};

// GoogleTest finds this by its name and prints the case with it instead of dumping the bytes of
// the struct.
void PrintTo(const BadStart& c, std::ostream* os) {
    *os << c.name;
}

class RoutineByBadName : public Routines, public ::testing::WithParamInterface<BadStart> {};

TEST_P(RoutineByBadName, LogsAnErrorAndStartsNothing) {
    Probe& p = rt.create_object("Lamp").add_component<Probe>();
    EXPECT_FALSE(p.start_routine(GetParam().op, GetParam().arg));
    // The wording is the same for an unknown name, for an operation that is no routine and for an
    // argument that does not fit.
    EXPECT_TRUE(logged_error_containing(std::string("no routine ") + GetParam().op));
    EXPECT_TRUE(logged_error_containing("Lamp"));
    EXPECT_EQ(rt.routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineByBadName,
    ::testing::Values(BadStart{"unknown", "Flicker", {}}, BadStart{"not_a_routine", "Ping", {}},
                      BadStart{"wrong_argument", "BlinkAfter", std::string("soon")},
                      BadStart{"missing_argument", "BlinkAfter", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what ends a routine ----

TEST_F(Routines, StoppedWhenItsComponentIsDestroyed) {
    Object& o = rt.create_object("Clock");
    Timer& t = o.add_component<Timer>();
    Timer& other = o.add_component<Timer>();
    t.start_routine(t.EveryFrame("dying"));
    other.start_routine(other.EveryFrame("staying"));
    // Two Timers share the object, so this shows that routines end with their own component and
    // not with a neighbour's.
    rt.destroy(t);
    rt.step(0.25);  // still live during this frame
    // Drops frame 1, in which "dying" still resumes because destruction waits for the end of the
    // frame.
    take();
    frames(2);
    EXPECT_THAT(take(), ElementsAre("staying@2", "staying@3"));
    EXPECT_EQ(rt.routines().count(), 1u);
}

TEST_F(Routines, StoppedWhenItsObjectIsDeactivatedAndNotResumedLater) {
    Object& parent = rt.create_object("Parent");
    Object& o = rt.create_object("Clock", &parent);
    Timer& t = o.add_component<Timer>();
    RoutineId id = t.start_routine(t.EveryFrame("tick"));
    rt.step(0.25);
    parent.set_active(false);  // deactivation through an ancestor
    // Holds without a step in between: deactivation ends the routine at once.
    EXPECT_FALSE(rt.routines().running(id));
    parent.set_active(true);
    take();
    frames(2);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(Routines, DisablingTheComponentLetsItsRoutinesRun) {
    Timer& t = timer();
    t.start_routine(t.EveryFrame("f"));
    // Unlike deactivating the object, this leaves routines alone; only the component's enabled
    // flag changes.
    t.set_enabled(false);
    take();
    rt.step(0.25);
    EXPECT_THAT(take(), ElementsAre("f@1"));
}

TEST_F(Routines, StoppedByIdOrAllAtOnce) {
    Timer& t = timer();
    RoutineId a = t.start_routine(t.EveryFrame("a"));
    t.start_routine(t.EveryFrame("b"));
    t.start_routine(t.EveryFrame("c"));
    t.stop_routine(a);
    t.stop_routine(a);  // twice is harmless
    take();
    rt.step(0.25);
    EXPECT_THAT(take(), ElementsAre("b@1", "c@1"));
    t.stop_all_routines();
    rt.step(0.25);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(Routines, ARoutineCanStopItself) {
    Timer& t = timer();
    // The assignment happens after "begin" has been noted and before frame 1 resumes the routine,
    // which is when the id is read.
    t.self_id = t.start_routine(t.StopsItself());
    frames(3);
    EXPECT_THAT(take(), ElementsAre("begin", "stopping"));
    EXPECT_FALSE(rt.routines().running(t.self_id));
    EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(Routines, ARoutineCanStartAnother) {
    Timer& t = timer();
    t.start_routine(t.Outer());
    EXPECT_THAT(take(), ElementsAre("outer before", "inner begin", "outer after"));
    rt.step(0.25);
    // Inner() reached its wait before Outer() did, yet Outer() resumes first, because it was
    // started first.
    EXPECT_THAT(take(), ElementsAre("outer resumed", "inner resumed"));
    EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(Routines, AnotherComponentsRoutineCannotBeStoppedThroughThisOne) {
    Timer& a = timer("A");
    Timer& b = timer("B");
    RoutineId id = b.start_routine(b.EveryFrame("b"));
    // Stopping goes by owner as well as by id, so an id that belongs to another component has no
    // effect here.
    a.stop_routine(id);
    EXPECT_TRUE(rt.routines().running(id));
}

// ---- delayed calls ----

class DelayedCalls : public Routines {};

TEST_F(DelayedCalls, TypedAndByNameRunWhenDue) {
    Timer& t = timer();
    t.invoke_later(&Timer::Ping, 0.5);
    // By name or by member pointer, the call is the same kind: is_invoking(&Timer::Other) finds
    // this one below.
    EXPECT_TRUE(t.invoke_later("Other", 0.75));
    EXPECT_TRUE(t.is_invoking(&Timer::Ping));
    frames(1);
    EXPECT_THAT(trace, IsEmpty());
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Ping@2"));
    EXPECT_FALSE(t.is_invoking(&Timer::Ping));
    EXPECT_TRUE(t.is_invoking(&Timer::Other));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Other@3"));
    EXPECT_EQ(rt.delayed_calls().size(), 0u);
}

TEST_F(DelayedCalls, ByDueTimeThenSchedulingOrder) {
    Timer& t = timer();
    t.invoke_later(&Timer::Other, 0.4);
    t.invoke_later(&Timer::Ping, 0.3);
    // Due together with the Ping above and scheduled after it, so it runs second. The 0.4 s call
    // was scheduled first but runs last.
    t.invoke_later(&Timer::Other, 0.3);
    rt.step(0.5);
    EXPECT_THAT(take(), ElementsAre("Ping@1", "Other@1", "Other@1"));
}

TEST_F(DelayedCalls, CancelOneKindOrAll) {
    Timer& t = timer();
    t.invoke_later(&Timer::Ping, 0.25);
    t.invoke_later(&Timer::Ping, 0.5);
    t.invoke_later(&Timer::Other, 0.25);
    // Removes both pending Pings, whatever their due times, and leaves Other in place.
    t.cancel_invoke(&Timer::Ping);
    EXPECT_FALSE(t.is_invoking(&Timer::Ping));
    EXPECT_TRUE(t.is_invoking(&Timer::Other));
    frames(3);
    EXPECT_THAT(take(), ElementsAre("Other@1"));

    t.invoke_later(&Timer::Ping, 0.25);
    t.invoke_later(&Timer::Other, 0.25);
    t.cancel_invoke();
    frames(2);
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(DelayedCalls, CancelTouchesOnlyThisComponent) {
    Timer& a = timer("A");
    Timer& b = timer("B");
    a.invoke_later(&Timer::Ping, 0.25);
    b.invoke_later(&Timer::Ping, 0.25);
    a.cancel_invoke(&Timer::Ping);
    EXPECT_TRUE(b.is_invoking(&Timer::Ping));
    rt.step(0.25);
    EXPECT_THAT(take(), ElementsAre("Ping@1"));
}

TEST_F(DelayedCalls, PausedWhileTheTimeScaleIsZero) {
    Timer& t = timer();
    t.invoke_later(&Timer::Ping, 0.5);
    rt.step(0.25);
    rt.clock().set_time_scale(0);
    frames(10);
    EXPECT_THAT(trace, IsEmpty());
    rt.clock().set_time_scale(1);
    // Game time stood at 0.25 s through the ten paused frames, so this step, frame 12, brings it
    // to 0.5 s.
    rt.step(0.25);
    EXPECT_THAT(take(), ElementsAre("Ping@12"));
}

TEST_F(DelayedCalls, DroppedWhenTheComponentIsDestroyed) {
    Timer& t = timer();
    t.invoke_later(&Timer::Ping, 0.5);
    // The object goes at the end of frame 1, before the call falls due in frame 2.
    rt.destroy(t.object());
    frames(3);
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_EQ(rt.delayed_calls().size(), 0u);
}

TEST_F(DelayedCalls, ZeroDelayCallThatReschedulesItselfRunsOncePerFrame) {
    Timer& t = timer();
    t.invoke_later(&Timer::Again, 0.0);
    frames(3);
    EXPECT_THAT(take(), ElementsAre("Again@1", "Again@2", "Again@3"));
    rt.clock().set_time_scale(0);
    frames(2);
    EXPECT_THAT(take(), ElementsAre("Again@4", "Again@5"))
        << "a zero delay is due even while paused";
}

TEST_F(DelayedCalls, UnknownOrArgumentTakingOpByNameIsAnError) {
    Timer& t = timer("Alarm");
    EXPECT_FALSE(t.invoke_later("Ring", 0.5));
    EXPECT_TRUE(logged_error_containing("no operation Ring without argument on Timer of Alarm"));
    // Takes() is registered, but a delayed call by name has no argument to give it, so it counts
    // as not found.
    EXPECT_FALSE(t.invoke_later("Takes", 0.5));
    EXPECT_TRUE(logged_error_containing("no operation Takes"));
    EXPECT_FALSE(t.invoke_later("Immediate", 0.5)) << "a routine is started, not invoked";
    EXPECT_EQ(rt.delayed_calls().size(), 0u);
}

}  // namespace
