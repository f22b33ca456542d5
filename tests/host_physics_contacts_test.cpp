// How the runtime tells components about contacts, on a physics world that a test sets: solid
// contacts get the collision hooks and trigger contacts the trigger hooks, in one sorted order;
// a collider that leaves the simulation (disabled, deactivated, destroyed) ends its pairs at
// once, and both sides hear the exit while both are still there; coming back is a new enter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host_test::Lines;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Lists the pairs it is given after every step, whatever the colliders do meanwhile.
class ListedPairs final : public host::PhysicsWorld {
public:
    std::vector<host::ContactPair> pairs;
    void step(double) override {}
    void overlaps(std::vector<host::ContactPair>& out) override {
        out.insert(out.end(), pairs.begin(), pairs.end());
    }
};

/// A destination that counts what is inside it, as the game's drop zones do.
class Destination : public host::Component {
public:
    std::map<std::string, int> inside;  // by object name: how many times it is in now
    int entries = 0;
    void on_trigger_enter(host::Collider& other) override {
        ++entries;
        ++inside[other.object().name()];
    }
    void on_trigger_exit(host::Collider& other) override { --inside[other.object().name()]; }
};

struct WithPairs {
    ListedPairs world;
};

class Contacts : protected WithPairs, public host_test::Traced {
protected:
    Contacts() : Traced(host_test::with_physics(world)) {}

    /// An object with a collider and a probe that notes its contacts.
    host::Collider& collider(const std::string& name, bool trigger, Object* parent = nullptr) {
        Object& o = rt.create_object(name, parent);
        auto& c = o.add_component<host::Collider>();
        c.is_trigger = trigger;
        o.add_component<Probe>();
        return c;
    }
    void touch(host::Collider& a, host::Collider& b) { world.pairs.push_back({&a, &b}); }
    /// Lines of the trace about contacts, leaving and going: what these tests follow.
    [[nodiscard]] Lines contact_lines() const {
        Lines out;
        for (const auto& l : trace)
            for (const char* part : {"enter(", "stay(", "exit(", ".disable", ".destroy", ".enable"})
                if (l.find(part) != std::string::npos) {
                    out.push_back(l);
                    break;
                }
        return out;
    }
    /// One frame of exactly one physics step; its contact lines.
    Lines contact_frame() {
        trace.clear();
        rt.step(0.02);
        return contact_lines();
    }
};

// ---- solid and trigger contacts ----

TEST_F(Contacts, SolidPairsGetTheCollisionHooksAndTriggerPairsTheTriggerHooks) {
    host::Collider& cup = collider("Cup", false);
    host::Collider& table = collider("Table", false);
    host::Collider& zone = collider("Zone", true);
    touch(cup, table);
    touch(cup, zone);
    EXPECT_THAT(contact_frame(),
                ElementsAre("Cup.collision_enter(Table)", "Table.collision_enter(Cup)",
                            "Cup.enter(Zone)", "Zone.enter(Cup)"));
    EXPECT_THAT(contact_frame(),
                ElementsAre("Cup.collision_stay(Table)", "Table.collision_stay(Cup)",
                            "Cup.stay(Zone)", "Zone.stay(Cup)"));
    world.pairs.clear();
    EXPECT_THAT(contact_frame(),
                ElementsAre("Cup.collision_exit(Table)", "Table.collision_exit(Cup)",
                            "Cup.exit(Zone)", "Zone.exit(Cup)"));
}

TEST_F(Contacts, ExitsThenEntersThenStaysWhateverTheirKind) {
    host::Collider& a = collider("A", false);
    host::Collider& b = collider("B", true);
    host::Collider& c = collider("C", false);
    touch(a, b);
    touch(a, c);
    contact_frame();
    world.pairs = {{&b, &c}, {&a, &c}};
    EXPECT_THAT(contact_frame(), ElementsAre("A.exit(B)", "B.exit(A)", "B.enter(C)", "C.enter(B)",
                                             "A.collision_stay(C)", "C.collision_stay(A)"));
}

TEST_F(Contacts, AColliderThatBecomesATriggerEndsItsCollisionAndEntersAsATrigger) {
    host::Collider& a = collider("A", false);
    host::Collider& b = collider("B", false);
    touch(a, b);
    contact_frame();
    b.is_trigger = true;
    EXPECT_THAT(contact_frame(), ElementsAre("A.collision_exit(B)", "B.collision_exit(A)",
                                             "A.enter(B)", "B.enter(A)"));
    EXPECT_THAT(contact_frame(), ElementsAre("A.stay(B)", "B.stay(A)"));
}

// ---- leaving the simulation ----

struct Leaving {
    const char* name;
    /// Takes the other's collider out of the simulation.
    std::function<void(host::Runtime&, host::Collider& other)> leave;
    /// Brings it back, or null when it cannot come back.
    std::function<void(host::Collider& other)> come_back;
    /// The contact lines of the leaving (with the frame that follows when it is a destruction).
    Lines expected;
    bool at_frame_end = false;
};

void PrintTo(const Leaving& c, std::ostream* os) {
    *os << c.name;
}

const Leaving leavings[] = {
    {"disabled",
     [](host::Runtime&, host::Collider& c) { c.set_enabled(false); },
     [](host::Collider& c) { c.set_enabled(true); },
     {"Box.exit(Other)", "Other.exit(Box)"}},
    {"deactivated",
     [](host::Runtime&, host::Collider& c) { c.object().set_active(false); },
     [](host::Collider& c) { c.object().set_active(true); },
     {"Box.exit(Other)", "Other.exit(Box)", "Other.disable"}},
    {"parent_deactivated",
     [](host::Runtime&, host::Collider& c) { c.object().parent()->set_active(false); },
     [](host::Collider& c) { c.object().parent()->set_active(true); },
     {"Box.exit(Other)", "Other.exit(Box)", "Other.disable"}},
    {"destroyed",
     [](host::Runtime& rt, host::Collider& c) { rt.destroy(c.object()); },
     nullptr,
     {"Box.stay(Other)", "Other.stay(Box)", "Box.exit(Other)", "Other.exit(Box)", "Other.disable",
      "Other.destroy"},
     true},
    {"collider_destroyed",
     [](host::Runtime& rt, host::Collider& c) { rt.destroy(c); },
     nullptr,
     {"Box.stay(Other)", "Other.stay(Box)", "Box.exit(Other)", "Other.exit(Box)"},
     true},
};

class LeavingTheSimulation : public Contacts, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingTheSimulation, EndsItsPairsAtOnceAndComingBackIsANewEnter) {
    const Leaving& c = GetParam();
    host::Collider& box = collider("Box", true);
    Object& holder = rt.create_object("Holder");
    host::Collider& other = collider("Other", false, &holder);
    touch(box, other);
    EXPECT_THAT(contact_frame(), ElementsAre("Box.enter(Other)", "Other.enter(Box)"));

    trace.clear();
    c.leave(rt, other);
    if (c.at_frame_end) rt.step(0.02);
    // The exit is heard at once, by both sides, before the leaving object's components go.
    EXPECT_THAT(contact_lines(), ::testing::ElementsAreArray(c.expected));
    // The world still lists the pair: a collider out of the simulation has no contacts.
    EXPECT_THAT(contact_frame(), IsEmpty());
    if (!c.come_back) return;
    trace.clear();
    c.come_back(other);
    EXPECT_THAT(contact_frame(), ElementsAre("Box.enter(Other)", "Other.enter(Box)"));
    EXPECT_THAT(contact_frame(), ElementsAre("Box.stay(Other)", "Other.stay(Box)"));
}

INSTANTIATE_TEST_SUITE_P(Other, LeavingTheSimulation, ::testing::ValuesIn(leavings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, ADestinationNeverCountsOneObjectTwice) {
    host::Collider& zone = collider("Zone", true);
    Destination& dest = zone.object().add_component<Destination>();
    host::Collider& plate = collider("Plate", false);
    touch(zone, plate);
    contact_frame();
    ASSERT_EQ(dest.inside["Plate"], 1);

    // Put away and brought back between two steps, and again within one hook of a frame.
    plate.object().set_active(false);
    EXPECT_EQ(dest.inside["Plate"], 0) << "told at once";
    plate.object().set_active(true);
    contact_frame();
    EXPECT_EQ(dest.inside["Plate"], 1);
    Probe& hand = *plate.object().get_component<Probe>();
    hand.on["tick"] = [](Probe& p) {
        p.object().set_active(false);
        p.object().set_active(true);
        p.on.erase("tick");
    };
    for (int i = 0; i < 3; ++i) {
        contact_frame();
        EXPECT_LE(dest.inside["Plate"], 1) << "frame " << i;
    }
    EXPECT_EQ(dest.inside["Plate"], 1);
    EXPECT_EQ(dest.entries, 3) << "each time back is one entry";
}

TEST_F(Contacts, TheLeavingSideIsToldOnlyByItsComponentsThatAreStillLive) {
    // The probe is disabled first: it hears nothing, the other side still hears the exit.
    host::Collider& zone = collider("Zone", true);
    host::Collider& plate = collider("Plate", false);
    touch(zone, plate);
    contact_frame();
    trace.clear();
    plate.object().get_component<Probe>()->set_enabled(false);
    plate.set_enabled(false);
    EXPECT_THAT(contact_lines(), ElementsAre("Plate.disable", "Zone.exit(Plate)"));
}

TEST_F(Contacts, EveryComponentOfALeavingObjectHearsTheExitWhereverItStands) {
    // The probe comes before the collider: the object's pairs end before either is disabled.
    host::Collider& zone = collider("Zone", true);
    Object& plate = rt.create_object("Plate");
    plate.add_component<Probe>();
    host::Collider& c = plate.add_component<host::Collider>();
    touch(zone, c);
    contact_frame();
    trace.clear();
    plate.set_active(false);
    EXPECT_THAT(contact_lines(),
                ElementsAre("Zone.exit(Plate)", "Plate.exit(Zone)", "Plate.disable"));
}

TEST_F(Contacts, AColliderTakenOutWhileTheStepsContactsAreToldHearsNoMoreOfThem) {
    host::Collider& zone = collider("Zone", true);
    host::Collider& cup = collider("Cup", false);
    host::Collider& plate = collider("Plate", false);
    touch(zone, cup);
    touch(zone, plate);
    // The zone's first enter puts the plate away: its own enter, due next, is not told after the
    // exit that its leaving gave.
    zone.object().get_component<Probe>()->on["enter"] = [&plate](Probe& p) {
        p.on.erase("enter");
        plate.object().set_active(false);
    };
    EXPECT_THAT(contact_frame(),
                ElementsAre("Zone.enter(Cup)", "Zone.exit(Plate)", "Plate.exit(Zone)",
                            "Plate.disable", "Cup.enter(Zone)"));
    EXPECT_THAT(contact_frame(), ElementsAre("Zone.stay(Cup)", "Cup.stay(Zone)"));
}

TEST_F(Contacts, AnExitHookThatBringsTheColliderBackWins) {
    host::Collider& zone = collider("Zone", true);
    host::Collider& plate = collider("Plate", false);
    touch(zone, plate);
    contact_frame();
    zone.object().get_component<Probe>()->on["exit"] = [&plate](Probe&) {
        plate.set_enabled(true);
    };
    plate.set_enabled(false);
    EXPECT_TRUE(plate.enabled());
    EXPECT_TRUE(plate.is_active_and_enabled());
    EXPECT_THAT(contact_frame(), ElementsAre("Zone.enter(Plate)", "Plate.enter(Zone)"));
}

}  // namespace
