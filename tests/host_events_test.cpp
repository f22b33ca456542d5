// Calls by name: messages to every component of an object, designer-bound events with their fixed
// arguments, buttons that fire them, and trigger contacts reported by the physics world.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host::Value;
using host_test::Lines;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A second type with one operation of the same name as Probe's, and one different.
class Listener : public host::Component {
public:
    /// The event that Rebind and Clear work on (as a button handler rebinding its own click).
    host::Event* event = nullptr;

    void Say(std::string s) { host_test::note("Listener.Say(" + s + ")"); }
    void Scale(float f) { host_test::note("Listener.Scale(" + std::to_string(f) + ")"); }
    // Adds 32 bindings to the event that is calling it, enough to make growing storage move, and
    // reads s only afterwards. An argument passed as a reference into the old storage would be
    // gone by then.
    void Rebind(const std::string& s) {
        const host::OpInfo& say = *type().op("Say", host::ArgKind::text);
        for (int i = 0; i < 32; ++i)
            event->add(*this, say, std::string("added"));
        host_test::note("Listener.Rebind(" + s + ")");  // its argument must still be there
    }
    // Empties the event while one of its own bindings is running, then adds a single new one. The
    // firing in progress must not go on to the removed bindings or to the new one.
    void Clear() {
        event->clear();
        event->add(*this, *type().op("Say", host::ArgKind::text), std::string("rebound"));
        host_test::note("Listener.Clear");
    }
    // Makes the operations callable by name. Rebind and Clear dereference what type().op() returns
    // for Say with a text argument, so that entry has to stay registered with that name and
    // argument kind.
    static void describe(host::TypeBuilder<Listener>& t) {
        t.op("Say", &Listener::Say);
        t.op("Scale", &Listener::Scale);
        t.op("Rebind", &Listener::Rebind);
        t.op("Clear", &Listener::Clear);
    }
};

// Registers Listener before a test body runs, so that the tests can add it next to Probe, and
// gives them Probe's operations for binding to events.
class Calls : public host_test::Traced {
protected:
    Calls() { rt.types().add<Listener>("Listener"); }
    // An operation is looked up by name and argument kind together. The pair must be one that
    // Probe registers, because the result is dereferenced whatever the check above it finds.
    const host::OpInfo& op(const char* name, host::ArgKind arg) {
        const host::OpInfo* o = rt.types().find("Probe")->op(name, arg);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
};

// ---- messages ----

TEST_F(Calls, SendMessageRunsTheOpOnEveryComponentThatHasIt) {
    Object& o = rt.create_object("Radio");
    o.add_component<Probe>().label = "P1";
    o.add_component<host::Text>();
    o.add_component<Listener>();
    o.add_component<Probe>().label = "P2";
    // take() hands over the lines noted so far and empties the trace, so what the setup noted does
    // not mix with the calls under test.
    take();
    // The result counts the components that ran the operation. Of the four here, host::Text has no
    // Say and is passed over, and the others run in the order they were added.
    EXPECT_EQ(o.send_message("Say", std::string("hello")), 3);
    EXPECT_THAT(take(), ElementsAre("P1.Say(hello)", "Listener.Say(hello)", "P2.Say(hello)"));
    // Only the two probes have Ping, while Scale below is found on the Listener as well and so
    // counts 3.
    EXPECT_EQ(o.send_message("Ping"), 2);
    EXPECT_EQ(o.send_message("Scale", 2), 3) << "an int reaches float operations";
    take();
    EXPECT_EQ(o.send_message("Say", 4), 0) << "no operation Say takes an int";
    EXPECT_EQ(o.send_message("Nothing"), 0);
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Calls, SendMessageReachesDisabledComponentsButNotChildren) {
    Object& o = rt.create_object("Radio");
    Probe& p = o.add_component<Probe>();
    p.set_enabled(false);
    // The child carries a Probe of its own, so a message that went down the tree would count 2
    // instead of 1.
    rt.create_object("Dial", &o).add_component<Probe>();
    take();
    EXPECT_EQ(o.send_message("Ping"), 1);
    EXPECT_THAT(take(), ElementsAre("Radio.Ping"));
}

TEST_F(Calls, CallByNameSelectsTheOverloadByArgument) {
    Probe& p = probe("Dial");
    take();
    // call() answers whether an operation of that name takes the argument. The two refused calls
    // below leave no line in the trace.
    EXPECT_TRUE(p.call("Count", 7));
    EXPECT_TRUE(p.call("Scale", 0.5f));
    EXPECT_FALSE(p.call("Count", 0.5f)) << "a float does not narrow to an int";
    EXPECT_FALSE(p.call("Missing"));
    EXPECT_THAT(take(), ElementsAre("Dial.Count(7)", "Dial.Scale(0.500000)"));
}

// ---- events ----

TEST_F(Calls, EventBindingsRunInOrder) {
    Probe& a = probe("A");
    Probe& b = probe("B");
    host::Event e;
    e.add(b, op("Ping", host::ArgKind::none));
    e.add(a, op("Say", host::ArgKind::text), std::string("first"));
    e.add(b, op("Say", host::ArgKind::text), std::string("second"));
    take();
    // Fired twice to show that bindings stay after a firing. They run in the order they were added
    // and are not grouped by target: B, A, B.
    e.fire();
    e.fire();
    EXPECT_THAT(take(), ElementsAre("B.Ping", "A.Say(first)", "B.Say(second)",  //
                                    "B.Ping", "A.Say(first)", "B.Say(second)"));
}

TEST_F(Calls, EventSkipsADeadTarget) {
    Probe& a = probe("A");
    Probe& b = probe("B");
    Object& lamp = rt.create_object("Lamp");
    host::Event e;
    e.add(a, op("Ping", host::ArgKind::none));
    // This binding aims at an object and the others at components, so both kinds of dead target
    // are covered.
    e.add_set_active(lamp, false);
    e.add(b, op("Ping", host::ArgKind::none));
    // destroy only queues the object, and it is gone once the frame has ended, hence the step
    // before firing. Of the three bindings, only the last still has a live target.
    rt.destroy(a.object());
    rt.destroy(lamp);
    rt.step(0.25);
    take();
    e.fire();
    EXPECT_THAT(take(), ElementsAre("B.Ping"));
}

// One row of the table: a binding of op with this kind and argument must produce the line in
// expected. The object and component rows leave arg empty, because what they point at exists only
// once the test has built its world.
struct FixedArg {
    const char* name;
    const char* op;
    host::ArgKind kind;
    Value arg;
    std::string expected;  // trace line of the call
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// the bytes of the struct.
void PrintTo(const FixedArg& c, std::ostream* os) {
    *os << c.name;
}

// Calls already brings the test base class, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second testing::Test base.
class EventArgs : public Calls, public ::testing::WithParamInterface<FixedArg> {};

TEST_P(EventArgs, EachFixedArgumentKindReachesTheOperation) {
    const FixedArg& c = GetParam();
    Probe& target = probe("Target");
    // The labels differ from the object names on purpose. T.Point(Sofa) shows the name of the
    // object passed, and T.Link(Cushion) the label of the component passed.
    target.label = "T";
    Probe& other = probe("Sofa");
    other.label = "Cushion";
    Value arg = c.arg;
    // Object and component arguments name objects of this test's world.
    if (c.kind == host::ArgKind::object) arg = host::Ref<Object>(&other.object());
    if (c.kind == host::ArgKind::component) arg = host::Ref<host::Component>(&other);
    host::Event e;
    e.add(target, op(c.op, c.kind), arg);
    take();
    e.fire();
    EXPECT_THAT(take(), ElementsAre(c.expected));
    // The trace shows that the right operation ran, but only as text. Here the value the probe
    // stored is checked as well, for objects and components by address, which a matching name
    // alone would not prove.
    switch (c.kind) {
        case host::ArgKind::boolean:
            EXPECT_TRUE(target.flag);
            break;
        case host::ArgKind::integer:
            EXPECT_EQ(target.count, -3);
            break;
        case host::ArgKind::real:
            EXPECT_FLOAT_EQ(target.scale, 2.5f);
            break;
        case host::ArgKind::text:
            EXPECT_EQ(target.said, "mop");
            break;
        case host::ArgKind::object:
            EXPECT_EQ(target.pointed.get(), &other.object());
            break;
        case host::ArgKind::component:
            EXPECT_EQ(target.linked.get(), &other);
            break;
        case host::ArgKind::none:
            EXPECT_EQ(target.pings, 1);
            break;
    }
}

// The lambda makes each row's name the end of the test's name, as in
// EachFixedArgumentKindReachesTheOperation/bool. GoogleTest therefore needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Events, EventArgs,
    ::testing::Values(
        FixedArg{"none", "Ping", host::ArgKind::none, {}, "T.Ping"},
        FixedArg{"bool", "Flag", host::ArgKind::boolean, true, "T.Flag(true)"},
        FixedArg{"int", "Count", host::ArgKind::integer, -3, "T.Count(-3)"},
        FixedArg{"float", "Scale", host::ArgKind::real, 2.5f, "T.Scale(2.500000)"},
        FixedArg{"string", "Say", host::ArgKind::text, std::string("mop"), "T.Say(mop)"},
        FixedArg{"object", "Point", host::ArgKind::object, {}, "T.Point(Sofa)"},
        FixedArg{"component", "Link", host::ArgKind::component, {}, "T.Link(Cushion)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Calls, ObjectAndComponentArgumentsThatDiedArriveAsNull) {
    Probe& target = probe("T");
    Probe& gone = probe("Gone");
    host::Event e;
    e.add(target, op("Point", host::ArgKind::object), host::Ref<Object>(&gone.object()));
    e.add(target, op("Link", host::ArgKind::component), host::Ref<host::Component>(&gone));
    rt.destroy(gone.object());
    rt.step(0.25);
    take();
    // A dead target makes the event skip the call, but a dead argument does not. The target still
    // lives, so both operations run and receive null.
    e.fire();
    EXPECT_THAT(take(), ElementsAre("T.Point(null)", "T.Link(null)"));
}

TEST_F(Calls, SetActiveBinding) {
    Probe& p = probe("Lamp");
    host::Event off, on;
    off.add_set_active(p.object(), false);
    on.add_set_active(p.object(), true);
    take();
    // Each firing takes effect at once, with no step in between. The probe is told of both
    // changes, which is why the trace has one disable and one enable.
    off.fire();
    EXPECT_FALSE(p.object().active_self());
    on.fire();
    EXPECT_TRUE(p.object().active_in_world());
    EXPECT_THAT(take(), ElementsAre("Lamp.disable", "Lamp.enable"));
}

TEST_F(Calls, BindingAddedWhileFiringRunsNextTime) {
    Probe& p = probe("Bell");
    host::Event e;
    // This runs inside fire(), while the event is working through its bindings. Without the check
    // on pings, the second firing would add yet another Say.
    p.on["Ping"] = [&](Probe& self) {
        if (self.pings == 1) e.add(self, op("Say", host::ArgKind::text), std::string("late"));
    };
    e.add(p, op("Ping", host::ArgKind::none));
    take();
    e.fire();
    EXPECT_THAT(take(), ElementsAre("Bell.Ping"));
    e.fire();
    EXPECT_THAT(take(), ElementsAre("Bell.Ping", "Bell.Say(late)"));
}

TEST_F(Calls, ACallThatGrowsItsOwnEventKeepsItsArgument) {
    Listener& l = rt.create_object("Handler").add_component<Listener>();
    host::Event e;
    l.event = &e;
    e.add(l, *l.type().op("Rebind", host::ArgKind::text),
          std::string("a long enough text to live on the heap"));
    e.fire();
    EXPECT_THAT(take(), ElementsAre("Listener.Rebind(a long enough text to live on the heap)"));
    // The Rebind binding and the 32 it added make 33. The single line in the trace shows that none
    // of the added ones ran during the firing that added them.
    EXPECT_EQ(e.bindings().size(), 33u);
}

TEST_F(Calls, ACallThatClearsItsOwnEventEndsThatFiring) {
    Listener& l = rt.create_object("Handler").add_component<Listener>();
    Probe& p = probe("After");
    host::Event e;
    l.event = &e;
    e.add(l, *l.type().op("Clear", host::ArgKind::none));
    // With these two the event holds three bindings when the firing starts and one after Clear, so
    // there is something left to run wrongly if the firing did not end.
    e.add(p, op("Ping", host::ArgKind::none));
    e.add(p, op("Ping", host::ArgKind::none));
    take();
    e.fire();
    EXPECT_THAT(take(), ElementsAre("Listener.Clear"));
    // Only the Say added by Clear is left, so neither Clear nor the two Pings run again.
    e.fire();
    EXPECT_THAT(take(), ElementsAre("Listener.Say(rebound)"));
}

// ---- widgets ----

struct FillCase {
    const char* name;
    float in;
    float out;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, IsClampedToZeroOne) {
    host::Runtime rt;
    host::Image& img = rt.create_object("Bar").add_component<host::Image>();
    img.set_fill_amount(GetParam().in);
    EXPECT_FLOAT_EQ(img.fill_amount(), GetParam().out);
}

// Not-a-number compares false with every value, so a clamp built from plain comparisons can let it
// through. The table asks for 0 there, while infinity is clamped to 1 like any value above the
// range.
INSTANTIATE_TEST_SUITE_P(
    Widgets, ImageFill,
    ::testing::Values(FillCase{"below", -0.5f, 0}, FillCase{"zero", 0, 0},
                      FillCase{"inside", 0.3f, 0.3f}, FillCase{"one", 1, 1},
                      FillCase{"above", 1.7f, 1},
                      FillCase{"infinite", std::numeric_limits<float>::infinity(), 1},
                      FillCase{"not_a_number", std::numeric_limits<float>::quiet_NaN(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Calls, ButtonClickFiresOnlyWhenInteractableAndLive) {
    Object& o = rt.create_object("Play");
    host::Button& button = o.add_component<host::Button>();
    Probe& target = probe("Menu");
    button.on_click.add(target, op("Ping", host::ArgKind::none));
    take();

    // click() answers whether the button fired. Below, the interactable flag, the component's
    // enabled state and the object's active state are switched off one at a time and put back, so
    // each refusal has a single cause.
    EXPECT_TRUE(button.click());
    button.interactable = false;
    EXPECT_FALSE(button.click());
    button.interactable = true;
    button.set_enabled(false);
    EXPECT_FALSE(button.click());
    button.set_enabled(true);
    o.set_active(false);
    EXPECT_FALSE(button.click());
    o.set_active(true);
    EXPECT_TRUE(button.click());
    // The first and last clicks fired, and the three refused ones between them reached nothing.
    EXPECT_EQ(target.pings, 2);
}

TEST_F(Calls, ButtonFindsItsImage) {
    Object& o = rt.create_object("Toggle");
    host::Button& button = o.add_component<host::Button>();
    // Asked once before the image exists, so that the second call also shows that an earlier null
    // is not remembered.
    EXPECT_EQ(button.image(), nullptr);
    host::Image& img = o.add_component<host::Image>();
    EXPECT_EQ(button.image(), &img);
}

// ---- triggers ----

/// The physics world as a test sets it: these pairs overlap until told otherwise.
class FakeContacts : public host::PhysicsWorld {
public:
    std::vector<host::ContactPair> pairs;
    int steps = 0;
    // The runtime must pass the fixed step length however long the frame is. The count lets a test
    // compare physics steps with frames.
    void step(double fixed) override {
        EXPECT_DOUBLE_EQ(fixed, host::Clock::fixed_step);
        ++steps;
    }
    void overlaps(std::vector<host::ContactPair>& out) override {
        // The pairs are passed on just as the test listed them, with repeats and reversals, so
        // that putting them in order is left to the runtime.
        out.insert(out.end(), pairs.begin(), pairs.end());
    }
};

/// Made before the runtime, which is given it as its physics world.
struct WithContacts {
    FakeContacts contacts;
};

// Bases are built in the order listed and destroyed in reverse. WithContacts must come first, so
// that contacts exists when Traced is given it and is still there while the runtime is torn down.
// A member of Triggers would be built too late.
class Triggers : protected WithContacts, public host_test::Traced {
protected:
    Triggers() : Traced(host_test::with_physics(contacts)) {}

    /// An object with a trigger collider and a probe that notes its contacts.
    host::Collider& volume(const std::string& name) {
        Object& o = rt.create_object(name);
        auto& c = o.add_component<host::Collider>();
        c.is_trigger = true;
        o.add_component<Probe>();
        return c;
    }
    void touch(host::Collider& a, host::Collider& b) { contacts.pairs.push_back({&a, &b}); }
    /// One frame of exactly one physics step; only the contact lines of it.
    Lines contact_frame() {
        trace.clear();
        rt.step(0.02);
        Lines out;
        // Keeps only the enter, stay and exit lines, so that the tests can state a frame's
        // contacts exactly, whatever else the probes note.
        for (const auto& l : trace)
            if (l.find(".enter(") != std::string::npos || l.find(".stay(") != std::string::npos ||
                l.find(".exit(") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST_F(Triggers, EnterOnceStayWhileTouchingExitWhenApart) {
    host::Collider& sponge = volume("Sponge");
    host::Collider& sink = volume("Sink");
    EXPECT_THAT(contact_frame(), IsEmpty());
    touch(sponge, sink);
    EXPECT_THAT(contact_frame(), ElementsAre("Sponge.enter(Sink)", "Sink.enter(Sponge)"));
    EXPECT_THAT(contact_frame(), ElementsAre("Sponge.stay(Sink)", "Sink.stay(Sponge)"));
    EXPECT_THAT(contact_frame(), ElementsAre("Sponge.stay(Sink)", "Sink.stay(Sponge)"));
    contacts.pairs.clear();
    EXPECT_THAT(contact_frame(), ElementsAre("Sponge.exit(Sink)", "Sink.exit(Sponge)"));
    EXPECT_THAT(contact_frame(), IsEmpty());
    // Six frames gave six steps, including those in which nothing touched.
    EXPECT_EQ(contacts.steps, 6);
}

TEST_F(Triggers, EveryPhysicsStepOfAFrameReportsContacts) {
    host::Collider& a = volume("A");
    host::Collider& b = volume("B");
    touch(a, b);
    trace.clear();
    rt.step(0.06);  // three physics steps
    // The filter picks the lines in which B is the other party, that is, what A was told. The
    // first step enters and the next two stay, so contacts are reported per physics step and not
    // per frame.
    EXPECT_THAT(containing("(B)"), ElementsAre("A.enter(B)", "A.stay(B)", "A.stay(B)"));
    // The pair is still listed while paused, yet there is neither a stay nor an exit, as no step
    // looks at it.
    rt.clock().set_time_scale(0);
    trace.clear();
    rt.step(0.06);
    EXPECT_THAT(containing("(B)"), IsEmpty()) << "no physics step while paused";
}

TEST_F(Triggers, OrderDoesNotDependOnHowThePhysicsWorldListsPairs) {
    host::Collider& a = volume("A");
    host::Collider& b = volume("B");
    host::Collider& c = volume("C");
    // Listed backwards, reversed within pairs, and twice.
    touch(c, b);
    touch(c, a);
    touch(b, a);
    touch(a, b);
    // Four listings come down to three pairs, because (b, a) and (a, b) are the same contact. The
    // pairs come as AB, AC, BC, each told first to the collider that was made first.
    EXPECT_THAT(contact_frame(), ElementsAre("A.enter(B)", "B.enter(A)", "A.enter(C)", "C.enter(A)",
                                             "B.enter(C)", "C.enter(B)"));
    // Exits first, then enters, then stays, each in the same fixed order.
    host::Collider& d = volume("D");
    // The last frame had AB, AC and BC, and this one has AD, BC and AC. So AB exits, AD enters,
    // and AC and BC stay, in that order despite the shuffled listing.
    contacts.pairs.clear();
    touch(d, a);
    touch(c, b);
    touch(a, c);
    EXPECT_THAT(contact_frame(), ElementsAre("A.exit(B)", "B.exit(A)", "A.enter(D)", "D.enter(A)",
                                             "A.stay(C)", "C.stay(A)", "B.stay(C)", "C.stay(B)"));
}

TEST_F(Triggers, EveryLiveComponentOfBothObjectsIsTold) {
    host::Collider& a = volume("A");
    host::Collider& b = volume("B");
    Probe& second = a.object().add_component<Probe>();
    second.label = "A2";
    Probe& off = a.object().add_component<Probe>();
    off.label = "Off";
    // Contacts pass over a disabled component, whereas send_message reaches it.
    off.set_enabled(false);
    touch(a, b);
    EXPECT_THAT(contact_frame(), ElementsAre("A.enter(B)", "A2.enter(B)", "B.enter(A)"));
}

TEST_F(Triggers, DestroyedColliderIsDropped) {
    host::Collider& a = volume("A");
    host::Collider& b = volume("B");
    touch(a, b);
    // Establishes the contact first. Without an earlier enter, the missing exit below would prove
    // nothing.
    contact_frame();
    rt.destroy(b.object());
    rt.step(0.02);  // b is still there this frame
    // The physics world may still list a pair whose collider is gone: it is dropped, and the
    // survivor gets no exit naming an object that no longer exists.
    EXPECT_THAT(contact_frame(), IsEmpty());
    // Once the pair is no longer listed either, there must still be no late exit for A.
    contacts.pairs.clear();
    EXPECT_THAT(contact_frame(), IsEmpty());

    // A newcomer in the freed slots is a new contact, not the old one continuing.
    host::Collider& fresh = volume("Fresh");
    touch(a, fresh);
    EXPECT_THAT(contact_frame(), ElementsAre("A.enter(Fresh)", "Fresh.enter(A)"));
}

TEST_F(Triggers, ANewColliderInTheSlotOfAGoneOneIsANewContact) {
    host::Collider& a = volume("A");
    host::Collider& b = volume("B");
    // Noted while b is alive, since the collider cannot be asked once it has been destroyed.
    const auto b_slot = b.handle_index();
    touch(a, b);
    contact_frame();
    rt.destroy(b.object());
    contact_frame();  // still touching in the frame it is destroyed
    // A newcomer built like B in reverse (its slots come back last freed first), so that its
    // collider takes B's collider slot, and the physics world now reports it where B was.
    Object& o = rt.create_object("C");
    o.add_component<Probe>();
    host::Collider& c = o.add_component<host::Collider>();
    // An assertion that stops the test, because with a different slot the check below would pass
    // without proving anything.
    ASSERT_EQ(c.handle_index(), b_slot) << "test premise: C's collider took B's slot";
    contacts.pairs = {{&a, &c}};
    // Matched by slot number alone, this pair would look like the old contact and give a stay. The
    // enter shows that the new collider is told apart from the one before it.
    EXPECT_THAT(contact_frame(), ElementsAre("A.enter(C)", "C.enter(A)"));
}

}  // namespace
