// Where the household objects go: the rooms' floors, the kid's bed, the shower tub and the
// dustbin count the objects of their kinds that are dropped into them and fire OnMax<Kind> once a
// target is reached (and again on every later entry); the house floor counts an object once and
// not at all when another place has registered it; the dustbin keeps what lies in it; the places
// where objects lie choose the pick-up animation. Then a snake on real physics falls onto the bed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chores/BabyRoomFloor.hpp"
#include "chores/BabyWashroomFloor.hpp"
#include "chores/CollectableWhereAbout.hpp"
#include "chores/DustbinManager.hpp"
#include "chores/HouseFloor.hpp"
#include "chores/KidRoomBed.hpp"
#include "chores/KidRoomFloor.hpp"
#include "chores/KidWashroomFloor.hpp"
#include "chores/KitchenFloor.hpp"
#include "chores/ParentRoomFloor.hpp"
#include "chores/ParentWashroomFloor.hpp"
#include "chores/ShowerTubManager.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "host/packages/collectable.hpp"
#include "host/physics/bullet_world.hpp"
#include "tests/chore_world.hpp"

namespace {

using host::Object;
using host::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// What a destination does with the DropedOnce of what it counts.
enum class Once { untouched, marks, counts_once };

/// One wanted kind of one destination, with the way to reach its counter and its event.
struct Kind {
    // Used as the name of the object that carries the component, and in failure traces. The
    // component itself comes from add, so a typo here would mislabel a failure without changing
    // what is tested.
    const char* zone;
    const char* kind;
    // Entries needed before the event fires. The number is written out here because the components
    // do not expose their targets as fields.
    int target;
    Once once;
    // These three are plain function pointers, so one table can hold rows for unrelated component
    // types. Each takes or returns the base type and casts back inside.
    host::Component& (*add)(Object&);
    // Returns a reference into the live component, so a test takes it once and sees the counter
    // move after each entry.
    int& (*count)(host::Component&);
    host::Event& (*on_max)(host::Component&);
};

// Found by GoogleTest through argument-dependent lookup; it makes PrintToString give
// "KitchenFloor/CarKey" in the traces instead of raw bytes.
void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.zone << "/" << k.kind;
}

// The counter and the event are template arguments rather than function arguments so that the
// lambdas capture nothing and can convert to function pointers. The static_casts hold only for a
// component made by the same row's add; do not mix rows.
template <class T, int T::*Count, host::Event T::*OnMax>
Kind kind(const char* zone, const char* name, int target, Once once) {
    return {zone,
            name,
            target,
            once,
            [](Object& o) -> host::Component& { return o.add_component<T>(); },
            [](host::Component& c) -> int& { return static_cast<T&>(c).*Count; },
            [](host::Component& c) -> host::Event& { return static_cast<T&>(c).*OnMax; }};
}

// One row for each wanted kind, so a place that wants two kinds has two rows and each is tested on
// a fresh component. A new kind or a changed target needs its row here, and the counting tests
// then cover it.
const std::vector<Kind>& kinds() {
    using O = Once;
    static const std::vector<Kind> all = {
        kind<HouseFloor, &HouseFloor::GlassCount, &HouseFloor::OnMaxGlass>("HouseFloor", "Glass", 2,
                                                                           O::counts_once),
        kind<HouseFloor, &HouseFloor::PerfumeCount, &HouseFloor::OnMaxPerfume>(
            "HouseFloor", "Perfume", 1, O::counts_once),
        kind<HouseFloor, &HouseFloor::ToysCount, &HouseFloor::OnMaxToys>("HouseFloor", "Toy", 2,
                                                                         O::counts_once),
        kind<HouseFloor, &HouseFloor::IphoneCount, &HouseFloor::OnMaxIphone>("HouseFloor", "Iphone",
                                                                             1, O::counts_once),
        kind<HouseFloor, &HouseFloor::DocumentCount, &HouseFloor::OnMaxDocument>(
            "HouseFloor", "Document", 2, O::counts_once),
        kind<KitchenFloor, &KitchenFloor::CarKeyCount, &KitchenFloor::OnMaxCarKey>(
            "KitchenFloor", "CarKey", 1, O::untouched),
        kind<KitchenFloor, &KitchenFloor::HeadphoneCount, &KitchenFloor::OnMaxHeadphone>(
            "KitchenFloor", "Headphone", 1, O::untouched),
        kind<KidRoomFloor, &KidRoomFloor::CarKeyCount, &KidRoomFloor::OnMaxCarKey>(
            "KidRoomFloor", "CarKey", 1, O::untouched),
        kind<KidWashroomFloor, &KidWashroomFloor::CarKeyCount, &KidWashroomFloor::OnMaxCarKey>(
            "KidWashroomFloor", "CarKey", 1, O::marks),
        kind<BabyRoomFloor, &BabyRoomFloor::CarKeyCount, &BabyRoomFloor::OnMaxCarKey>(
            "BabyRoomFloor", "CarKey", 1, O::untouched),
        kind<BabyRoomFloor, &BabyRoomFloor::HeadphoneCount, &BabyRoomFloor::OnMaxHeadphone>(
            "BabyRoomFloor", "Headphone", 1, O::untouched),
        kind<BabyWashroomFloor, &BabyWashroomFloor::CarKeyCount, &BabyWashroomFloor::OnMaxCarKey>(
            "BabyWashroomFloor", "CarKey", 1, O::untouched),
        kind<BabyWashroomFloor, &BabyWashroomFloor::HeadphoneCount,
             &BabyWashroomFloor::OnMaxHeadphone>("BabyWashroomFloor", "Headphone", 1, O::untouched),
        kind<ParentRoomFloor, &ParentRoomFloor::HeadphoneCount, &ParentRoomFloor::OnMaxHeadphone>(
            "ParentRoomFloor", "Headphone", 1, O::untouched),
        kind<ParentWashroomFloor, &ParentWashroomFloor::HeadphoneCount,
             &ParentWashroomFloor::OnMaxHeadphone>("ParentWashroomFloor", "Headphone", 1, O::marks),
        kind<KidRoomBed, &KidRoomBed::SnakeCount, &KidRoomBed::OnMaxSnake>("KidRoomBed", "Snake", 1,
                                                                           O::marks),
        kind<ShowerTubManager, &ShowerTubManager::MakeupCount, &ShowerTubManager::OnMaxMakeup>(
            "ShowerTubManager", "MakeupKit", 1, O::marks),
        kind<DustbinManager, &DustbinManager::DVDCount, &DustbinManager::OnMaxDVD>(
            "DustbinManager", "DVD", 1, O::untouched),
    };
    return all;
}

// Most tests here call on_trigger_enter and on_trigger_exit directly instead of moving bodies
// about, so the order and number of entries are exactly those written in the test.
class Destinations : public chore_test::ChoreWorld {
protected:
    /// A trigger volume named after its component, which it is given by `add`.
    host::Component& zone(host::Component& (*add)(Object&), const std::string& name) {
        Object& o = rt.create_object(name);
        o.add_component<host::Collider>().is_trigger = true;
        return add(o);
    }
    // Makes the component through the type registry, for tables that name their places by string.
    // The name must be a registered type, because the result of find is dereferenced at once.
    host::Component& zone(const std::string& type) {
        Object& o = rt.create_object(type);
        o.add_component<host::Collider>().is_trigger = true;
        return o.add_component(*rt.types().find(type));
    }
    // The cast is sound because the lambda passed to the helper adds exactly a T. It gives a test
    // typed access to counters and events.
    template <class T>
    T& zone() {
        return static_cast<T&>(
            zone([](Object& o) -> host::Component& { return o.add_component<T>(); }, "Zone"));
    }
    /// A holdable object of a kind: its collider tagged "Weapon", lying free when `dropped`.
    host::Collider& thing(const std::string& kind, bool dropped = true,
                          const std::string& tag = "Weapon") {
        Object& o = rt.create_object(kind);
        o.set_tag(tag);
        auto& c = o.add_component<host::Collider>();
        auto& w = o.add_component<vWeaponConstrain>();
        w.Name = kind;
        // Written directly, without going through a pick-up or a drop, so a test can put a thing
        // in the hand or on the floor at will.
        w.isDroped = dropped;
        return c;
    }
    /// Something tagged "Weapon" that is not a holdable.
    host::Collider& stray() {
        // Passes a check on the tag but has no vWeaponConstrain, which lets the tests tell the tag
        // check apart from the component check.
        Object& o = rt.create_object("Stray");
        o.set_tag("Weapon");
        return o.add_component<host::Collider>();
    }
    // Only for colliders made by thing(): a stray has no vWeaponConstrain to dereference.
    static vWeaponConstrain& held(host::Collider& c) {
        return *c.object().get_component<vWeaponConstrain>();
    }
    /// A sound that plays each time `e` fires.
    host::AudioSource& listen(host::Event& e) {
        // A new source for each call, so its plays() starts at 0 and equals the number of times
        // this one event fired. The event is bound to the registered Play operation that takes no
        // argument.
        auto& s = rt.create_object("Heard").add_component<host::AudioSource>();
        e.add(s, *rt.types().find("AudioSource")->op("Play", host::ArgKind::none));
        return s;
    }
    // Text only, oldest first as the log stores it; levels are dropped, so a comparison covers
    // wording, order and number of lines.
    [[nodiscard]] std::vector<std::string> log_lines() const {
        std::vector<std::string> out;
        for (const auto& l : owner->log().lines())
            out.push_back(l.text);
        return out;
    }
};

// ---- counting ----

TEST_F(Destinations, EachKindIsCountedUpToItsTargetWhichFiresItsEventOnEveryLaterEntry) {
    // All rows share one world. Each pass makes its own place and its own sound, and entries are
    // handed to that place alone, so nothing counted in an earlier pass leaks into this one.
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(::testing::PrintToString(k));
        host::Component& z = zone(k.add, k.zone);
        int& count = k.count(z);
        const host::AudioSource& heard = listen(k.on_max(z));

        std::vector<host::Collider*> dropped;
        for (int i = 0; i < k.target; ++i) {
            // Checked before every entry. For Glass, with target 2, it holds before the first and
            // before the second drop; the second then brings the count to 2 and the event fires.
            EXPECT_EQ(heard.plays(), 0);
            dropped.push_back(&thing(k.kind));
            z.on_trigger_enter(*dropped.back());
            EXPECT_EQ(count, i + 1);
            // Both marks and counts_once set the flag on the thing; they differ only in whether a
            // flagged thing is counted again, which the repeated entry below checks.
            EXPECT_EQ(held(*dropped.back()).DropedOnce, k.once != Once::untouched);
        }
        EXPECT_EQ(heard.plays(), 1);  // on the entry that reached the target

        // The first one picked up and dropped here again.
        z.on_trigger_enter(*dropped.front());
        // Glass on the house floor stays at 2 because the thing is already flagged. A snake on the
        // bed goes from 1 to 2: the bed sets the flag but does not consult it when counting. The
        // event fires in both cases, as the count is still at or above the target.
        const int total = k.once == Once::counts_once ? k.target : k.target + 1;
        EXPECT_EQ(count, total);
        EXPECT_EQ(heard.plays(), 2);

        struct Later {
            const char* what;
            host::Collider* collider;
            int fires;  // a target reached fires again on any "Weapon" entry
        };
        // None of these may change the count, each for a different reason. The untagged one alone
        // does not fire, so the tag is tested before the target is, while the hand, the kind and
        // the component matter only for counting.
        const Later later[] = {
            {"carried in the hand", &thing(k.kind, false), 1},
            {"another kind", &thing("Spoon"), 1},
            {"a holdable untagged", &thing(k.kind, true, "Untagged"), 0},
            {"a weapon-tagged stray", &stray(), 1},
        };
        for (const Later& l : later) {
            SCOPED_TRACE(l.what);
            // The plays are compared as a difference, since the sound has already played twice by
            // now and goes on adding up through the loop.
            const int before = heard.plays();
            z.on_trigger_enter(*l.collider);
            EXPECT_EQ(count, total);
            EXPECT_EQ(heard.plays() - before, l.fires);
        }
        // Index 0 is the thing carried in the hand: even a place that marks leaves it unflagged,
        // so it can still be counted on the house floor once it is really dropped.
        EXPECT_FALSE(held(*later[0].collider).DropedOnce);
        EXPECT_EQ(errors(), 0);
    }
}

TEST_F(Destinations, BelowItsTargetNothingFiresWhateverEnters) {
    for (const Kind& k : kinds()) {
        // With a target of 1 the first drop already fires, so there is no state below the target
        // to look at. That leaves Glass, Toy and Document on the house floor.
        if (k.target < 2) continue;
        SCOPED_TRACE(::testing::PrintToString(k));
        host::Component& z = zone(k.add, k.zone);
        const host::AudioSource& heard = listen(k.on_max(z));
        // One counted drop leaves the count at 1 of 2. The carried thing and the stray that follow
        // would each fire a place that had reached its target, so the silence shows that the count
        // decides.
        z.on_trigger_enter(thing(k.kind));
        z.on_trigger_enter(thing(k.kind, false));
        z.on_trigger_enter(stray());
        EXPECT_EQ(k.count(z), 1);
        EXPECT_EQ(heard.plays(), 0);
    }
}

TEST_F(Destinations, ACarKeyDroppedTwiceOnTheKitchenFloorCountsTwice) {
    auto& floor = zone<KitchenFloor>();
    const host::AudioSource& heard = listen(floor.OnMaxCarKey);
    host::Collider& key = thing("CarKey");
    floor.on_trigger_enter(key);
    // The two writes end where they began, so the floor sees a second entry just like the first.
    // It keeps no memory of the key, and with a target of 1 both entries fire.
    held(key).isDroped = false;  // picked up, and dropped again
    held(key).isDroped = true;
    floor.on_trigger_enter(key);
    EXPECT_EQ(floor.CarKeyCount, 2);
    EXPECT_EQ(floor.HeadphoneCount, 0);
    EXPECT_EQ(heard.plays(), 2);
}

TEST_F(Destinations, TheHouseFloorSkipsWhatAPlaceThatMarksHasRegistered) {
    struct Case {
        const char* first;  // where the toy was dropped before
        int counted;        // by the house floor afterwards
    };
    // A toy is not a kind that the bed, the tub or the washrooms count, yet four of those places
    // give 0: they flag any free holdable, whatever its kind. The places that give 1 leave the
    // flag alone. HouseFloor gives 0 because the flag lives on the toy, so a second house floor
    // skips it too.
    const Case cases[] = {
        {"KidRoomBed", 0},          {"ShowerTubManager", 0}, {"KidWashroomFloor", 0},
        {"ParentWashroomFloor", 0}, {"HouseFloor", 0},       {"KitchenFloor", 1},
        {"KidRoomFloor", 1},        {"BabyRoomFloor", 1},    {"BabyWashroomFloor", 1},
        {"ParentRoomFloor", 1},     {"DustbinManager", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        host::Component& first = zone(c.first);
        // A fresh floor for each case, so ToysCount is 0 or 1 from this toy alone.
        auto& floor = zone<HouseFloor>();
        host::Collider& toy = thing("Toy");
        first.on_trigger_enter(toy);
        floor.on_trigger_enter(toy);
        EXPECT_EQ(floor.ToysCount, c.counted);
    }
}

TEST_F(Destinations, TheHouseFloorLeavesMakeupAndUnknownKindsUncounted) {
    auto& floor = zone<HouseFloor>();
    // Kinds are matched exactly: "glass" differs from "Glass" by case and "Toys" from "Toy" by a
    // letter. MakeupKit is what the shower tub wants; the house floor has a MakeupCount field but
    // does not raise it.
    for (const char* name : {"MakeupKit", "Makeup", "glass", "Toys", ""})
        floor.on_trigger_enter(thing(name));
    EXPECT_EQ(floor.MakeupCount, 0);
    EXPECT_EQ(floor.GlassCount + floor.ToysCount + floor.PerfumeCount + floor.IphoneCount +
                  floor.DocumentCount,
              0);
}

TEST_F(Destinations, ACounterSetToTheTopOfIntStaysThere) {
    auto& bed = zone<KidRoomBed>();
    // The largest 32-bit int. One more would be signed overflow, which is undefined behaviour in
    // C++, so the counter has to stop here instead of wrapping to a negative number that falls
    // below the target.
    bed.SnakeCount = 2147483647;
    bed.on_trigger_enter(thing("Snake"));
    EXPECT_EQ(bed.SnakeCount, 2147483647);
}

// ---- what they log ----

TEST_F(Destinations, TheWashroomsTheBedAndTheTubLogWhatTheySee) {
    // The four lists are the expected lines for a free thing's first entry, the same thing again,
    // a carried thing and a stray, in the order of the steps below.
    struct Case {
        const char* zone;
        std::vector<std::string> free_first, free_again, in_hand, stray;
    };
    const std::vector<std::string> seen = {"drop detected", "constrain found"};
    // The last line appears only when the flag is newly set, which is why the second entry of the
    // same thing falls back to the shorter list.
    const std::vector<std::string> marked = {"drop detected", "constrain found", "+DropedOnce+"};
    const std::vector<std::string> none;
    const std::vector<std::string> detected = {"drop detected"};
    const Case cases[] = {
        {"KidWashroomFloor", marked, seen, seen, detected},
        {"BabyWashroomFloor", seen, seen, seen, detected},
        {"ParentWashroomFloor",
         {"drop detected", "constrain found", "isDroped", "+DropedOnce+"},
         {"drop detected", "constrain found", "isDroped"},
         seen,
         detected},
        {"KidRoomBed", marked, seen, seen, detected},
        {"ShowerTubManager", marked, seen, seen, detected},
        {"HouseFloor", none, none, none, none},
        {"KitchenFloor", none, none, none, none},
        {"KidRoomFloor", none, none, none, none},
        {"BabyRoomFloor", none, none, none, none},
        {"ParentRoomFloor", none, none, none, none},
        {"DustbinManager", none, none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        host::Component& z = zone(c.zone);
        // The same kind serves every place, wanted or not: the bed counts snakes but logs and
        // flags a car key all the same.
        host::Collider& free = thing("CarKey");
        host::Collider& hand = thing("CarKey", false);
        host::Collider& lost = stray();
        host::Collider& untagged = thing("CarKey", true, "Untagged");
        // The order matters for the first two steps: the first entry sets DropedOnce on the free
        // key and the second must find it set. The untagged key expects no lines anywhere, as the
        // tag check comes before any logging.
        const std::pair<host::Collider*, const std::vector<std::string>*> steps[] = {
            {&free, &c.free_first}, {&free, &c.free_again}, {&hand, &c.in_hand},
            {&lost, &c.stray},      {&untagged, &none},
        };
        for (const auto& [collider, lines] : steps) {
            // Drops the lines of the previous step and of creating the objects, so each comparison
            // sees one entry only.
            owner->log().clear();
            z.on_trigger_enter(*collider);
            EXPECT_EQ(log_lines(), *lines);
        }
    }
}

// ---- the dustbin ----

TEST_F(Destinations, TheDustbinKeepsAFreeDvdAtItsCentreUntilItIsPickedUp) {
    struct Case {
        const char* what;
        bool dropped, centre;
        Vec3 after_enter, after_exit;
    };
    constexpr Vec3 start{5, 1, 0}, centre{0, 0.3f, 2}, moved{7, 2, 1};
    const Case cases[] = {
        {"thrown in", true, true, centre, centre},
        {"carried in", false, true, start, moved},
        {"no centre set", true, false, start, moved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& bin = zone<DustbinManager>();
        bin.object().transform().set_local_position({0, 0, 2});
        if (c.centre) {
            Object& mid = rt.create_object("Centre", &bin.object());
            mid.transform().set_local_position({0, 0.3f, 0});
            bin.BinCentre = &mid;
        }
        host::Collider& dvd = thing("DVD", c.dropped);
        Object& o = dvd.object();
        o.transform().set_local_position(start);
        bin.on_trigger_enter(dvd);
        EXPECT_EQ(o.transform().position(), c.after_enter);
        EXPECT_EQ(bin.DVDCount, c.dropped ? 1 : 0);
        o.transform().set_local_position(moved);  // rolling out
        bin.on_trigger_exit(dvd);
        EXPECT_EQ(o.transform().position(), c.after_exit);
    }
}

TEST_F(Destinations, TheDustbinLetsGoOfAnythingButAFreeHoldable) {
    auto& bin = zone<DustbinManager>();
    Object& mid = rt.create_object("Centre");
    bin.BinCentre = &mid;
    constexpr Vec3 away{3, 0, 3};
    for (host::Collider* c : {&stray(), &thing("DVD", true, "Untagged"), &thing("DVD", false)}) {
        SCOPED_TRACE(c->object().name() + "/" + c->object().tag());
        c->object().transform().set_local_position(away);
        bin.on_trigger_exit(*c);
        EXPECT_EQ(c->object().transform().position(), away);
    }
}

// ---- the places objects lie at ----

TEST_F(Destinations, APlaceGivesItsPickUpAnimationToWhatTouchesItButSpoonsKeepTheirs) {
    struct Case {
        const char* what;
        const char* tag;
        bool holdable;
        const char* name;
        bool collectable_child;
        const char* animation;
    };
    const Case cases[] = {
        {"a cup", "Weapon", true, "Glass", true, "PickFromTable"},
        {"a spoon", "Weapon", true, "Spoon", true, "own"},
        {"untagged", "Untagged", true, "Glass", true, "own"},
        {"not a holdable", "Weapon", false, "", true, "own"},
        {"no collectable child", "Weapon", true, "Glass", false, "own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& place = rt.create_object("Place");
        // Kept inactive so that the component's creation runs with position already filled in; on
        // activation the place takes that text as its name.
        place.set_active(false);
        auto& where = place.add_component<CollectableWhereAbout>();
        where.position = "PickFromTable";
        place.add_component<host::Collider>().is_trigger = true;
        place.set_active(true);
        EXPECT_EQ(place.name(), "PickFromTable");

        Object& o = rt.create_object(c.what);
        o.set_tag(c.tag);
        auto& collider = o.add_component<host::Collider>();
        if (c.holdable) o.add_component<vWeaponConstrain>().Name = c.name;
        Object& hand = rt.create_object("Handle", &o);
        host::Collectable* collectable = nullptr;
        if (c.collectable_child) collectable = &hand.add_component<host::Collectable>();
        // A second child with a collectable of its own in every case, so that a search going past
        // the first child would show up as a changed animation here.
        rt.create_object("Second", &o).add_component<host::Collectable>().pick_up_animation = "own";
        if (collectable) collectable->pick_up_animation = "own";

        where.on_trigger_enter(collider);
        // Without a collectable on the first child there is nothing to read and "own" stands in,
        // so for that case the real check is the one on the second child.
        const auto* first = hand.get_component<host::Collectable>();
        // Relies on "Second" being created last, after "Handle"; adding another child after it
        // would make back() look at the wrong object.
        const auto* second = o.children().back()->get_component<host::Collectable>();
        EXPECT_EQ(first ? first->pick_up_animation : std::string("own"), c.animation);
        EXPECT_EQ(second->pick_up_animation, "own");  // only the first child is looked at
    }
}

TEST_F(Destinations, APlaceWithoutAnAnimationKeepsItsNameAndAThingWithoutChildrenIsLeftAlone) {
    // Created active and with position left unset, so creation finds nothing to rename the place
    // to. The glass passes the tag and holdable checks but has no first child to look at.
    Object& place = rt.create_object("Shelf");
    auto& where = place.add_component<CollectableWhereAbout>();
    EXPECT_EQ(place.name(), "Shelf");
    where.on_trigger_enter(thing("Glass"));
    EXPECT_EQ(errors(), 0);
}

// ---- level data ----

TEST_F(Destinations, LevelDataSeesTheEventsAndCountersButNotTheTargets) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    // Compared as whole lists, so the order of registration counts too. A field added, renamed or
    // moved in a component must be changed here as well, and a target that became a field would
    // fail the test.
    const Case cases[] = {
        {"HouseFloor",
         {"OnMaxGlass", "OnMaxPerfume", "OnMaxToys", "OnMaxIphone", "OnMaxDocument", "GlassCount",
          "PerfumeCount", "ToysCount", "IphoneCount", "DocumentCount", "MakeupCount"}},
        {"KitchenFloor", {"OnMaxCarKey", "CarKeyCount", "OnMaxHeadphone", "HeadphoneCount"}},
        {"KidRoomFloor", {"OnMaxCarKey", "CarKeyCount"}},
        {"KidWashroomFloor", {"OnMaxCarKey", "CarKeyCount"}},
        {"BabyRoomFloor", {"OnMaxCarKey", "CarKeyCount", "OnMaxHeadphone", "HeadphoneCount"}},
        {"BabyWashroomFloor", {"OnMaxCarKey", "CarKeyCount", "OnMaxHeadphone", "HeadphoneCount"}},
        {"ParentRoomFloor", {"OnMaxHeadphone", "HeadphoneCount"}},
        {"ParentWashroomFloor", {"OnMaxHeadphone", "HeadphoneCount"}},
        {"KidRoomBed", {"OnMaxSnake", "SnakeCount"}},
        {"ShowerTubManager", {"OnMaxMakeup", "MakeupCount"}},
        {"DustbinManager", {"OnMaxDVD", "DVDCount", "BinCentre"}},
        {"CollectableWhereAbout", {"position"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const host::TypeInfo* t = rt.types().find(c.type);
        // An assertion that ends the test, because the pointer is dereferenced right after.
        ASSERT_NE(t, nullptr);
        std::vector<std::string> fields;
        for (const auto& f : t->fields)
            fields.push_back(f.name);
        EXPECT_EQ(fields, c.fields);
        // These types offer no operation that an event could be bound to, unlike the Play of
        // AudioSource used by listen().
        EXPECT_THAT(t->ops, IsEmpty());
    }
}

// ---- on real physics ----

class FallingIn : public ::testing::Test {
protected:
    // The physics world has to be in the platform before the runtime is made from it, so owner is
    // filled in the body and not by an initializer.
    FallingIn() {
        host::Platform p = headless.platform();
        p.physics = &physics;
        owner = app::make_game_runtime(p);
    }
    host::Runtime& rt() { return *owner; }

    host::HeadlessPlatform headless;
    host::BulletWorld physics;  // outlives the runtime
    std::unique_ptr<host::Runtime> owner;
};

TEST_F(FallingIn, ASnakeDroppedAboveTheBedFallsInAndTheBedFiresOnce) {
    Object& floor = rt().create_object("Floor");
    floor.transform().set_local_position({0, -0.5f, 0});
    floor.add_component<host::Collider>().size = {4, 1, 4};

    Object& bed = rt().create_object("Bed");
    bed.set_tag("TriggerHandlers");
    bed.transform().set_local_position({0, 0.5f, 0});
    auto& volume = bed.add_component<host::Collider>();
    volume.is_trigger = true;
    volume.size = {2, 1, 2};
    auto& script = bed.add_component<KidRoomBed>();
    auto& heard = rt().create_object("Done").add_component<host::AudioSource>();
    script.OnMaxSnake.add(heard,
                          *rt().types().find("AudioSource")->op("Play", host::ArgKind::none));

    Object& snake = rt().create_object("Snake");
    snake.set_active(false);
    snake.set_tag("Weapon");
    snake.transform().set_local_position({0.2f, 2.5f, 0});
    snake.add_component<host::Collider>().size = {0.3f, 0.3f, 0.3f};
    snake.add_component<host::RigidBody>();
    auto& w = snake.add_component<vWeaponConstrain>();
    w.Name = "Snake";
    snake.set_active(true);
    w.Inv_Weapon_FreezeAll(false);  // let go above the bed

    for (int i = 0; i < 50; ++i) {
        rt().step(0.02);
        if (i == 10) {
            EXPECT_EQ(script.SnakeCount, 0);  // still falling
        }
    }
    EXPECT_LT(snake.transform().position().y, 1.0f);
    EXPECT_EQ(script.SnakeCount, 1);
    EXPECT_TRUE(w.DropedOnce);
    EXPECT_EQ(heard.plays(), 1);
    EXPECT_EQ(owner->log().count("+DropedOnce+"), 1);
}

}  // namespace
