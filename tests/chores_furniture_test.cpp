// Furniture with contents: the fridge's compartments, the drawer and the briefcase opening and
// closing (their animators' "State", their contents shown and hidden, the glow moving from the
// furniture to what is inside), the briefcase's blocker, the cupboard taking its door's glow, and
// the four components as level data names them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chores/BriefcaseManager.hpp"
#include "chores/CupboardManager.hpp"
#include "chores/DrawerManager.hpp"
#include "chores/FridgeManager.hpp"
#include "host/level/build_list.hpp"
#include "tests/chore_world.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Object;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Furniture : public chore_test::ChoreWorld {
protected:
    /// A controller that shows no screen: it stands as Instance and holds the glow material.
    void bare_controller() {
        controller([](GameManager& g) { g.screens.IsGamePlay = false; });
        rt.step(0.02);
    }

    /// A content object, active, with a plain renderer that its GlowOptions lights (one glow
    /// entry per Add_Glowing).
    Object& item(const std::string& name) {
        // The renderer goes on before GlowOptions, so it is already on the object when GlowOptions
        // is created.
        Object& o = rt.create_object(name);
        o.add_component<host::Renderer>();
        o.add_component<GlowOptions>();
        return o;
    }
    static GlowOptions* glow_of(Object& o) { return o.get_component<GlowOptions>(); }
    /// How many glow entries the object's renderer carries.
    [[nodiscard]] long glows(const Object& o) const {
        // Counts repeated entries rather than testing for presence, so an object lit twice yields
        // 2. The renderer is dereferenced without a check: pass only objects made by item(), not
        // plain ones like the blocker.
        const auto& m = o.get_component<host::Renderer>()->shared_materials;
        return std::count(m.begin(), m.end(), glow);
    }

    /// The component on an inactive object, `fields` applied before its creation runs.
    template <class T>
    T& furniture(const std::string& name, const std::function<void(T&)>& fields) {
        // The object is switched off before the component is added and on again only after the
        // fields are filled, so creation code sees the finished lists and references. Added to an
        // active object, the component would start with empty fields. By the time the reference is
        // returned, creation has run, and a briefcase has already hidden its contents.
        Object& o = rt.create_object(name);
        o.set_active(false);
        T& c = o.add_component<T>();
        fields(c);
        o.set_active(true);
        return c;
    }

    // Counts lines of every level, so a test comparing two readings also notices warnings and
    // plain messages, not just errors.
    [[nodiscard]] std::size_t log_size() const { return rt.log().lines().size(); }
    [[nodiscard]] std::vector<std::string> errors_logged() const {
        std::vector<std::string> out;
        for (const auto& l : rt.log().lines())
            if (l.level == host::LogLevel::error) out.push_back(l.text);
        return out;
    }
};

// ---- the fridge ----

class Fridge : public Furniture {
protected:
    // The fridge comes last: its delayed calls count from its creation, so the controller's 0.02
    // step is already spent and the times in the tests start at the end of SetUp.
    void SetUp() override {
        Furniture::SetUp();
        bare_controller();
        upper = {&item("Milk"), &item("Jam")};
        lower = {&item("Carrot")};
        fridge = &furniture<FridgeManager>("Fridge", [&](FridgeManager& f) {
            for (Object* o : upper)
                f.UpperFridgeItems.emplace_back(o);
            for (Object* o : lower)
                f.LowerFridgeItems.emplace_back(o);
            // One item from each compartment is on the glow list, and Milk is left off it to show
            // that only listed items are lit.
            f.Jam_glowOptions = {glow_of(*upper[1]), glow_of(*lower[0])};
        });
    }
    // True only if each object is in the wanted state, so asking for false means all are hidden,
    // not merely that some are. It reads through the raw pointers, so no object in the list may
    // have been destroyed.
    [[nodiscard]] static bool all_shown(const std::vector<Object*>& objects, bool on) {
        return std::all_of(objects.begin(), objects.end(),
                           [&](Object* o) { return o->active_self() == on; });
    }

    std::vector<Object*> upper, lower;
    FridgeManager* fridge = nullptr;
};

TEST_F(Fridge, ContentsShowForTheFirstSecondAndGlowFromHalfASecond) {
    // The waits add up to 0.46, 0.52, 0.96 and 1.02 seconds, a reading just before and just after
    // both the half-second glow and the one-second hiding. Changing one wait shifts all the later
    // readings.
    seconds(0.46);
    EXPECT_EQ(glows(*upper[1]), 0);
    seconds(0.06);
    EXPECT_EQ(glows(*upper[1]), 1);
    EXPECT_EQ(glows(*lower[0]), 1);
    EXPECT_EQ(glows(*upper[0]), 0);  // not on the list
    seconds(0.44);
    EXPECT_TRUE(all_shown(upper, true));
    EXPECT_TRUE(all_shown(lower, true));
    seconds(0.06);
    EXPECT_TRUE(all_shown(upper, false));
    EXPECT_TRUE(all_shown(lower, false));
}

// Each case starts from the state opposite to the one its operation produces, so a call that does
// nothing fails. The other compartment must keep its starting state: EnableUpper goes from
// hidden/hidden to shown/hidden, and touching the lower one would break the second expectation.
struct FridgeCase {
    const char* name;
    void (FridgeManager::*op)();
    bool from_shown;  // both compartments shown before the call, else both hidden
    bool upper_shown, lower_shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FridgeCase. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const FridgeCase& c, std::ostream* os) {
    *os << c.name;
}

class FridgeOperations : public Fridge, public ::testing::WithParamInterface<FridgeCase> {};

TEST_P(FridgeOperations, ChangeTheirOwnCompartmentOnly) {
    const FridgeCase& c = GetParam();
    seconds(1.1);  // both hidden by now
    if (c.from_shown) {
        fridge->EnableUpperFridgeItems();
        fridge->EnableLowerFridgeItems();
    }
    std::invoke(c.op, *fridge);
    EXPECT_TRUE(all_shown(upper, c.upper_shown));
    EXPECT_TRUE(all_shown(lower, c.lower_shown));
}

// The case names become the last part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Furniture, FridgeOperations,
    ::testing::Values(
        FridgeCase{"EnableUpper", &FridgeManager::EnableUpperFridgeItems, false, true, false},
        FridgeCase{"EnableLower", &FridgeManager::EnableLowerFridgeItems, false, false, true},
        FridgeCase{"DisableUpper", &FridgeManager::DisableUpperFridgeItems, true, false, true},
        FridgeCase{"DisableLower", &FridgeManager::DisableLowerFridgeItems, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fridge, AnItemThatIsGoneIsSkipped) {
    seconds(1.1);
    // The destroyed item is the first in the list, so Jam being shown afterwards proves the loop
    // carries on past the gone entry instead of stopping there. Only upper[1] is read from here
    // on, because upper[0] no longer points to a live object.
    rt.destroy(*upper[0]);
    rt.step(0.02);
    fridge->EnableUpperFridgeItems();
    EXPECT_TRUE(upper[1]->active_self());
    EXPECT_THAT(errors_logged(), IsEmpty());
}

TEST_F(Furniture, AnEmptyFridgeDoesNothingAndLogsNothing) {
    bare_controller();
    // On no list of the fridge, though it exists in the world: it must stay active, which shows
    // that the fridge acts on its lists alone.
    Object& jam = item("Jam");
    FridgeManager& f = furniture<FridgeManager>("Fridge", [](FridgeManager&) {});
    // Read after the fridge is created, so the comparison covers the delayed calls and the four
    // operations, but not creation itself.
    const std::size_t before = log_size();
    seconds(1.1);  // its own delayed calls run on the empty lists too
    f.EnableUpperFridgeItems();
    f.DisableUpperFridgeItems();
    f.EnableLowerFridgeItems();
    f.DisableLowerFridgeItems();
    EXPECT_EQ(log_size(), before);
    EXPECT_TRUE(jam.active_self());
}

// ---- the drawer ----

class Drawer : public Furniture {
protected:
    void SetUp() override {
        Furniture::SetUp();
        bare_controller();
        spoon = &item("Spoon");
        fork = &item("Fork");
        Object& body = item("DrawerBody");
        animator = &body.add_component<host::Animator>();
        // Gives the body one glow entry to lose. Without it, the count would be 0 from the start
        // and the dimming test could not tell whether Open() did anything.
        glow_of(body)->Add_Glowing();  // the drawer lit as a task object
        drawer = &furniture<DrawerManager>("Drawer", [&](DrawerManager& d) {
            d.DrawerAnimator = animator;
            d.DrawerItems = {spoon, fork};
            // Only the spoon is listed; the fork is shown and hidden with it but must stay unlit.
            d.DrawerItems_glowOptions = {glow_of(*spoon)};
            d.Drawer_glowOptions = glow_of(body);
        });
        self = &body;
    }

    // self is the body that carries the animator and the glow, not the object that holds the
    // DrawerManager.
    Object *spoon = nullptr, *fork = nullptr, *self = nullptr;
    host::Animator* animator = nullptr;
    DrawerManager* drawer = nullptr;
};

TEST_F(Drawer, ContentsAreVisibleForTheFirstSecondThenHiddenAndGlowWhenItOpens) {
    seconds(0.52);
    EXPECT_TRUE(spoon->active_self());
    EXPECT_EQ(glows(*spoon), 1);  // lit while still in view
    seconds(0.44);
    EXPECT_TRUE(spoon->active_self());
    EXPECT_TRUE(fork->active_self());
    seconds(0.06);
    EXPECT_FALSE(spoon->active_self());
    EXPECT_FALSE(fork->active_self());

    drawer->Open();
    EXPECT_TRUE(spoon->active_self());
    EXPECT_TRUE(fork->active_self());
    // Still 1: the entry dates from the half-second call, and Open() adds no second one. The
    // briefcase differs, as it lights its contents on each opening.
    EXPECT_EQ(glows(*spoon), 1);
    EXPECT_EQ(glows(*fork), 0);
    EXPECT_TRUE(animator->get_bool("State"));
}

TEST_F(Drawer, OpeningDimsTheDrawerAndClosingDoesNotLightItAgain) {
    seconds(1.1);
    // An assertion that ends the test, since the zero checks below would mean nothing if the
    // drawer were not lit to begin with.
    ASSERT_EQ(glows(*self), 1);
    drawer->Open();
    EXPECT_EQ(glows(*self), 0);
    drawer->Close();
    EXPECT_EQ(glows(*self), 0);
    EXPECT_FALSE(spoon->active_self());
    EXPECT_FALSE(fork->active_self());
    EXPECT_FALSE(animator->get_bool("State"));
    EXPECT_EQ(glows(*spoon), 1);  // the contents keep their glow hidden
}

// No flag of its own: each call repeats its steps, and the drawer lights its contents only once.
TEST_F(Drawer, EachCallRepeatsItsStepsAndTheContentsAreLitOnce) {
    seconds(1.1);
    // Drops whatever was recorded so far, so the list below holds the four calls alone. The match
    // is exact in order and number: a drawer that ignored a repeated Open() would record fewer
    // entries and fail.
    animator->clear_calls();
    drawer->Open();
    drawer->Open();
    drawer->Close();
    drawer->Close();
    EXPECT_THAT(animator->calls(), ElementsAre("set_bool(State, true)", "set_bool(State, true)",
                                               "set_bool(State, false)", "set_bool(State, false)"));
    drawer->Open();
    EXPECT_EQ(glows(*spoon), 1);
}

// ---- the briefcase ----

class Briefcase : public Furniture {
protected:
    // The briefcase itself is not created here, because it hides its contents at creation and the
    // tests choose whether it gets a blocker. The blocker starts inactive so that its activation
    // can be seen.
    void SetUp() override {
        Furniture::SetUp();
        bare_controller();
        papers = &item("Papers");
        pen = &item("Pen");
        self = &item("Case");
        animator = &self->add_component<host::Animator>();
        glow_of(*self)->Add_Glowing();
        blocker = &rt.create_object("Blocker");
        blocker->set_active(false);
    }
    // Called once the SetUp objects exist. With false, the BriefcaseBlocker field keeps its
    // default value.
    BriefcaseManager& make(bool with_blocker = true) {
        briefcase = &furniture<BriefcaseManager>("Briefcase", [&](BriefcaseManager& b) {
            b.BriefcaseAnimator = animator;
            b.BriefcaseItems = {papers, pen};
            b.BriefcaseItems_glowOptions = {glow_of(*papers), glow_of(*pen)};
            b.Briefcase_glowOptions = glow_of(*self);
            if (with_blocker) b.BriefcaseBlocker = blocker;
        });
        return *briefcase;
    }

    Object *papers = nullptr, *pen = nullptr, *self = nullptr, *blocker = nullptr;
    host::Animator* animator = nullptr;
    BriefcaseManager* briefcase = nullptr;
};

TEST_F(Briefcase, ContentsAreHiddenAtCreationAtOnce) {
    make();
    // No time passes between creation and this check, unlike the drawer and the fridge, which
    // leave their contents visible for the first second.
    EXPECT_FALSE(papers->active_self());
    EXPECT_FALSE(pen->active_self());
}

TEST_F(Briefcase, OpeningShowsAndLightsTheContentsAndActivatesTheBlockerClosingLeavesItOn) {
    BriefcaseManager& b = make();
    b.Open();
    EXPECT_TRUE(animator->get_bool("State"));
    EXPECT_TRUE(papers->active_self());
    EXPECT_TRUE(pen->active_self());
    EXPECT_EQ(glows(*self), 0);
    EXPECT_EQ(glows(*papers), 1);
    EXPECT_TRUE(blocker->active_self());

    b.Close();
    EXPECT_FALSE(animator->get_bool("State"));
    EXPECT_FALSE(papers->active_self());
    EXPECT_FALSE(pen->active_self());
    // Closing undoes the animator state and the showing of the contents, but neither the blocker
    // nor the glow: the papers stay lit and the case stays dark.
    EXPECT_TRUE(blocker->active_self());
    EXPECT_EQ(glows(*papers), 1);
    EXPECT_EQ(glows(*self), 0);
}

TEST_F(Briefcase, OpeningTwiceGivesEachContentTwoGlowEntriesAndClosingRemovesNone) {
    BriefcaseManager& b = make();
    b.Open();
    b.Open();
    // Open() keeps no record of having run: each call adds one entry per listed content, so two
    // calls give 1 + 1 = 2, and Close() takes none away.
    EXPECT_EQ(glows(*papers), 2);
    EXPECT_EQ(glows(*pen), 2);
    b.Close();
    EXPECT_EQ(glows(*papers), 2);
    EXPECT_EQ(glows(*pen), 2);
}

// A briefcase whose blocker was never set, or has gone, still opens: only the blocker is left out.
class BriefcaseWithoutBlocker : public Briefcase, public ::testing::WithParamInterface<bool> {};

TEST_P(BriefcaseWithoutBlocker, StillRunsTheRestOfTheOpening) {
    const bool destroyed = GetParam();
    // The parameter serves twice. True sets the blocker and then destroys it, leaving a reference
    // to an object that is gone; false never sets the field. Both must lead to the same result and
    // the same message.
    BriefcaseManager& b = make(destroyed);
    if (destroyed) {
        rt.destroy(*blocker);
        rt.step(0.02);
    }
    b.Open();
    EXPECT_TRUE(animator->get_bool("State"));
    EXPECT_TRUE(papers->active_self());
    EXPECT_TRUE(pen->active_self());
    EXPECT_EQ(glows(*papers), 1);
    EXPECT_EQ(glows(*self), 0);
    // Exactly one error is expected, with the same text in both cases. The log is read before
    // Close(), so this covers creation and opening only.
    EXPECT_THAT(errors_logged(),
                ElementsAre("Briefcase [BriefcaseManager]: opened without a blocker: "
                            "BriefcaseBlocker is not set or its object is gone"));
    b.Close();
    EXPECT_FALSE(papers->active_self());
}

INSTANTIATE_TEST_SUITE_P(Furniture, BriefcaseWithoutBlocker, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "BlockerDestroyed"
                                                           : "BlockerNeverSet");
                         });

// ---- the cupboard ----

TEST_F(Furniture, TheCupboardTakesItsDoorsGlowWhenTheDoorHasOne) {
    Object& door = item("Door");
    Object& plain = rt.create_object("PlainDoor");
    // A glow set beforehand on the second cupboard, whose door has none. It tells a cupboard that
    // leaves its field alone from one that overwrites it with null.
    GlowOptions* other = glow_of(item("Other"));

    auto& takes = furniture<CupboardManager>("Cupboard",
                                             [&](CupboardManager& c) { c._CupboardDoor = &door; });
    EXPECT_EQ(takes._glowOptions.get(), glow_of(door));

    auto& keeps = furniture<CupboardManager>("Cupboard2", [&](CupboardManager& c) {
        c._CupboardDoor = &plain;
        c._glowOptions = other;
    });
    EXPECT_EQ(keeps._glowOptions.get(), other);

    // With no door set, creation must still go through and leave the field null.
    auto& no_door = furniture<CupboardManager>("Cupboard3", [](CupboardManager&) {});
    EXPECT_EQ(no_door._glowOptions.get(), nullptr);
}

// ---- level data ----

TEST(FurnitureLevelData, EveryFieldAndOperationIsKnownByItsName) {
    host_test::TempDir dir;
    // References go by id, so objects nothing points to, such as the cupboard and the buttons,
    // have none. The one "case" object carries a renderer, a glow and an animator, and so can
    // serve as drawer, briefcase and cupboard door alike. The buttons name all eight operations,
    // and the empty lower list checks that a field may hold no items.
    const std::string scene = dir.write("s.json", R"({"objects": [
      {"name": "Milk", "id": "milk", "components": [{"type": "MeshRenderer"}, {"type": "GlowOptions"}]},
      {"name": "Case", "id": "case", "components": [{"type": "MeshRenderer"}, {"type": "GlowOptions"},
                                                    {"type": "Animator"}]},
      {"name": "Blocker", "id": "blocker", "active": false},
      {"name": "Fridge", "id": "fridge", "components": [{"type": "FridgeManager",
        "UpperFridgeItems": ["milk"], "LowerFridgeItems": [], "Jam_glowOptions": ["milk"]}]},
      {"name": "Drawer", "id": "drawer", "components": [{"type": "DrawerManager",
        "DrawerAnimator": "case", "DrawerItems": ["milk"], "DrawerItems_glowOptions": ["milk"],
        "Drawer_glowOptions": "case"}]},
      {"name": "Briefcase", "id": "briefcase", "components": [{"type": "BriefcaseManager",
        "BriefcaseAnimator": "case", "BriefcaseItems": ["milk"],
        "BriefcaseItems_glowOptions": ["milk"], "Briefcase_glowOptions": "case",
        "BriefcaseBlocker": "blocker"}]},
      {"name": "Cupboard", "components": [{"type": "CupboardManager", "_CupboardDoor": "case",
        "_glowOptions": "case"}]},
      {"name": "Buttons", "components": [{"type": "Button", "on_click": [
        {"target": "fridge", "op": "EnableUpperFridgeItems"},
        {"target": "fridge", "op": "DisableUpperFridgeItems"},
        {"target": "fridge", "op": "EnableLowerFridgeItems"},
        {"target": "fridge", "op": "DisableLowerFridgeItems"},
        {"target": "drawer", "op": "Open"}, {"target": "drawer", "op": "Close"},
        {"target": "briefcase", "op": "Open"}, {"target": "briefcase", "op": "Close"}]}]}
    ]})");
    // The check returns the problems it found, so an empty result means that each type, field and
    // operation named above was accepted. Renaming one in a component's level-data names without
    // changing the scene makes this fail.
    EXPECT_THAT(host::check_level_files({scene}, [] { return app::make_game_runtime(); }),
                IsEmpty());
}

}  // namespace
