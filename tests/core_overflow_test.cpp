// Stored numbers at the ends of int, as an edited or damaged store may hold them: the cash and the
// stars, the endless level number, the pages of the level selection and the shop, and the stored
// day and start. None of them wraps; the stored day and start are only reset by the scene's
// controller when its plan says they do not fit, and never by a controller without a plan.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/chore_world.hpp"
#include "tests/core_controller_world.hpp"

namespace {

using chore_test::ChoreWorld;
using core_test::ControllerWorld;
using ::testing::IsEmpty;

// ---- sums of stored counts ----

struct RewardCase {
    // `stored` is the starting value of both the cash and the stars, and one `reward` is added to
    // each, so a single `expected` covers both.
    const char* name;
    int stored;
    int reward;
    int expected;
};
// GoogleTest prints the parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& os, const RewardCase& c) {
    return os << c.name;
}

class StoredRewards : public ChoreWorld, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(StoredRewards, CashAndStarsStopAtTheEndsOfInt) {
    const RewardCase& c = GetParam();
    rt.store().set_int(Keys::MyBalance, c.stored);
    rt.store().set_int(Keys::MyStars, c.stored);
    host::Text& balance = rt.create_object("Balance", canvas).add_component<host::Text>();
    GameManager& gm = controller([&](GameManager& g) {
        g.screens.IsGamePlay = false;
        g.rewards.MyBalanceDisplay_Gameplay = &balance;
    });

    gm.CashReward(c.reward);
    gm.StarReward(c.reward);

    EXPECT_EQ(stored(Keys::MyBalance), c.expected);
    EXPECT_EQ(gm.progress.MyBalance, c.expected);
    EXPECT_EQ(balance.text, std::to_string(c.expected));
    EXPECT_EQ(stored(Keys::MyStars), c.expected);
}

// INT_MAX - 20 plus 50 would pass the top by 30 and stops at INT_MAX; INT_MIN + 10 minus 50 would
// pass the bottom by 40 and stops at INT_MIN. Overflow of a signed int is undefined in C++, so the
// limit has to be applied without first forming the sum in an int.
INSTANTIATE_TEST_SUITE_P(Cases, StoredRewards,
                         ::testing::Values(RewardCase{"Ordinary", 120, 50, 170},
                                           RewardCase{"ReachesTheTop", INT_MAX - 50, 50, INT_MAX},
                                           RewardCase{"PassesTheTop", INT_MAX - 20, 50, INT_MAX},
                                           RewardCase{"AtTheTop", INT_MAX, 25, INT_MAX},
                                           RewardCase{"FromTheBottom", INT_MIN, 50, INT_MIN + 50},
                                           RewardCase{"NegativeRewardAtTheBottom", INT_MIN + 10,
                                                      -50, INT_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChoreWorld, TheEndlessLevelNumberStopsAtTheLargestInt) {
    rt.store().set_int(Keys::HowToPlay, 1);
    rt.store().set_int(Keys::LevelDisplayNo, INT_MAX);
    GameManager& gm = controller([](GameManager& g) {
        g.screens.IsGamePlay = false;
        g.modes.Endless = true;
    });
    ASSERT_EQ(gm.progress.LevelDisplayNo, INT_MAX);

    gm.LevelComplete();

    EXPECT_EQ(stored(Keys::LevelDisplayNo), INT_MAX);
}

TEST_F(ChoreWorld, SimplePlayAfterTheLargestLevelNumberStaysThere) {
    GameManager& gm = controller([](GameManager& g) {
        g.screens.IsGamePlay = false;
        g.modes.IsPlaySimple = true;
    });
    gm.ClickResponce_Level(INT_MAX);

    gm.NextTask();

    EXPECT_EQ(stored(Keys::MySelected_Level), INT_MAX);
}

// ---- pages stepped from a stored page ----

struct PagingCase {
    const char* name;
    const char* screen;      // "LevelSelection" or "Inventory"
    int stored;              // the stored page or item
    std::vector<int> steps;  // +1 Next, -1 Previous
    int shown;               // the page shown
};
std::ostream& operator<<(std::ostream& os, const PagingCase& c) {
    return os << c.name;
}

class StoredPage : public ControllerWorld, public ::testing::WithParamInterface<PagingCase> {
protected:
    /// Three pages for the level selection, and three shop pages holding an unlocked item
    /// button each (children: lock badge, selection mark, unlocked mark).
    GameManager& paged_controller() {
        for (int i = 0; i < 3; ++i) {
            host::Object& page = rt.create_object("Page" + std::to_string(i), level_selection);
            page.set_active(false);
            pages.emplace_back(&page);
            host::Object& item_page = rt.create_object("ItemPage" + std::to_string(i), shop);
            item_pages.emplace_back(&item_page);
            host::Object& item = rt.create_object("Item", &item_page);
            item.add_component<host::Image>();
            items.emplace_back(&item.add_component<host::Button>());
            for (const char* child : {"Lock", "Selected", "Unlocked"})
                rt.create_object(child, &item).set_active(false);
        }
        return controller([&](GameManager& g) {
            g.levelSelection.Level_Tray = pages;
            g.shop.ItemButton = items;
            g.shop.Item_Tray = item_pages;
            g.shop.UnlockAll_Items = true;
        });
    }

    /// The one page of `of` shown; -1 for none, -2 for more than one.
    [[nodiscard]] static int shown_page(const ObjectArray& of) {
        int shown = -1;
        for (std::size_t i = 0; i < of.size(); ++i)
            if (of[i]->active_self()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
    // Finds the selection by its mark, child 1 of the item's button, and returns -1 when none is
    // marked.
    [[nodiscard]] int selected_item() const {
        int selected = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->object().child(1)->active_self()) selected = static_cast<int>(i);
        return selected;
    }

    // Kept in the fixture because paged_controller() fills them and the two lookups above read
    // them after the steps.
    ObjectArray pages, item_pages;
    std::vector<host::Ref<host::Button>> items;
};

TEST_P(StoredPage, StepsFromTheEndsOfIntWithoutWrapping) {
    const PagingCase& c = GetParam();
    const bool levels = std::string(c.screen) == "LevelSelection";
    rt.store().set_int(levels ? Keys::LevelTray_index : Keys::MySelected_Item, c.stored);
    GameManager& gm = paged_controller();
    if (levels) {
        gm.EnableLevelSelection();
    } else {
        gm.EnableShop();
    }

    for (int step : c.steps) {
        if (step > 0) {
            gm.Next(c.screen);
        } else {
            gm.Previous(c.screen);
        }
    }

    if (levels) {
        EXPECT_EQ(shown_page(pages), c.shown);
        EXPECT_EQ(rt.store().get_int(Keys::LevelTray_index), c.shown);
    } else {
        EXPECT_EQ(shown_page(item_pages), c.shown);
        // Paging shows other items; the one worn stays marked where it is.
        EXPECT_EQ(selected_item(), c.stored >= 0 && c.stored < 3 ? c.stored : -1);
        EXPECT_EQ(rt.store().get_int(Keys::MySelected_Item), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredPage,
    ::testing::Values(
        PagingCase{"NextPageAfterTheLargestInt", "LevelSelection", INT_MAX, {1}, 0},
        PagingCase{"PreviousPageBeforeTheSmallestInt", "LevelSelection", INT_MIN, {-1}, 2},
        PagingCase{"NextPageInTheMiddle", "LevelSelection", 1, {1}, 2},
        // The shop opens on the page of the stored item (the first when there is no such
        // item) and its arrows page round at both ends.
        PagingCase{"NextItemPageAfterTheLargestInt", "Inventory", INT_MAX, {1}, 1},
        PagingCase{"PreviousItemPagesBeforeTheSmallestInt", "Inventory", INT_MIN, {-1, -1, 1}, 2},
        PagingCase{"NextItemPageInTheMiddle", "Inventory", 0, {1}, 1},
        PagingCase{"TheShopOpensOnTheWornItemsPage", "Inventory", 1, {}, 1},
        PagingCase{"NextItemPageFromTheLastIsTheFirst", "Inventory", 2, {1}, 0},
        PagingCase{"PreviousItemPageFromTheFirstIsTheLast", "Inventory", 0, {-1}, 2},
        PagingCase{"ItemPagesRoundTripBackToTheStart", "Inventory", 1, {1, 1, 1, -1, -1, -1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the stored day and start ----

struct StoredDayCase {
    // Both numbers count from zero: a stored day 0 is shown as Day 1.
    const char* name;
    int day, start;
};
std::ostream& operator<<(std::ostream& os, const StoredDayCase& c) {
    return os << c.name;
}

class StoredDayAtTheEnds : public ChoreWorld,
                           public ::testing::WithParamInterface<StoredDayCase> {};

TEST_P(StoredDayAtTheEnds, OutsideThePlanStartsAgainAtDayOne) {
    const StoredDayCase& c = GetParam();
    rt.store().set_int(Keys::curr_Day_No, c.day);
    rt.store().set_int(Keys::Start_Index_of_All_Payable_Tasks_List, c.start);

    GameManager& gm = controller();
    rt.step(0.02);

    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(rt.log().contains("stored day " + std::to_string(c.day) + " and start " +
                                  std::to_string(c.start) +
                                  " lie outside the plan of 100 days and 580 chores; starting "
                                  "again at day 1"));
    EXPECT_EQ(stored(Keys::curr_Day_No), 0);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), 0);
    EXPECT_EQ(gm.plan.List_Today_Tasks.size(), 2u);
    EXPECT_EQ(day_text->text, "Day 1");
}

// A start of INT_MAX - 2 is itself a valid int, but adding the day's chores to it goes past the
// largest one. A check that formed that end in an int could overflow and take the start for one
// that fits.
INSTANTIATE_TEST_SUITE_P(Cases, StoredDayAtTheEnds,
                         ::testing::Values(StoredDayCase{"StartWhoseEndPassesTheLargestInt", 4,
                                                         INT_MAX - 2},
                                           StoredDayCase{"LargestStart", 0, INT_MAX},
                                           StoredDayCase{"LargestDay", INT_MAX, 0},
                                           StoredDayCase{"SmallestDayAndStart", INT_MIN, INT_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

// Controllers that have no plan to hold the stored progress against leave it as it is.
struct KeptProgressCase {
    const char* name;
    int day, start;
    // Runs while the controller is being set up and receives a chore it may put in the plan.
    std::function<void(GameManager&, host::Object* chore)> plan;  // the checked controller's plan
    bool second;  // it is a second controller, after the scene's own
    const char* why;
};
std::ostream& operator<<(std::ostream& os, const KeptProgressCase& c) {
    return os << c.name;
}

void no_chores(GameManager& g, host::Object* /*chore*/) {
    g.plan.CatagoryList.clear();
}
void no_days(GameManager& g, host::Object* chore) {
    g.plan.List_All_Payable_Tasks = {chore};
}
void one_day(GameManager& g, host::Object* chore) {
    g.plan.List_TaskToPerform_PerDay = {1};
    g.plan.List_All_Payable_Tasks = {chore};
}

class KeptProgress : public ChoreWorld, public ::testing::WithParamInterface<KeptProgressCase> {};

TEST_P(KeptProgress, IsNotResetToDayOne) {
    const KeptProgressCase& c = GetParam();
    rt.store().set_int(Keys::curr_Day_No, c.day);
    rt.store().set_int(Keys::Start_Index_of_All_Payable_Tasks_List, c.start);

    GameManager* first = c.second ? &controller() : nullptr;
    GameManager& checked = controller([&](GameManager& g) { c.plan(g, chore(0, 0)); });
    rt.step(0.02);  // a second controller is gone at the end of it, its memory until the next

    EXPECT_EQ(stored(Keys::curr_Day_No), c.day);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), c.start);
    EXPECT_THAT(checked.plan.List_Today_Tasks, IsEmpty());
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(rt.log().contains(
        "stored day " + std::to_string(c.day) + " and start " + std::to_string(c.start) +
        " lie outside the plan of " +
        std::to_string(checked.plan.List_TaskToPerform_PerDay.size()) + " days and " +
        std::to_string(checked.plan.List_All_Payable_Tasks.size()) + " chores; " + c.why +
        ", so the stored day and start are kept and no chore is played"))
        << rt.log().lines().back().text;
    if (first) {
        EXPECT_EQ(first->plan.List_Today_Tasks.size(), 6u)
            << "the scene's controller plays the day";
        return;
    }
    EXPECT_EQ(day_text->text, "Day " + std::to_string(static_cast<long long>(c.day) + 1));

    checked.DayCompleted();  // nothing to complete: the stored day does not move on either
    EXPECT_EQ(stored(Keys::curr_Day_No), c.day);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), c.start);
    EXPECT_FALSE(rt.log().contains("Game Complete"));
}

// The last case meets two reasons at once, a second controller and a plan without chores; the log
// names the missing chores. Day 9 with start 34 fits the scene's own plan, so in the cases with a
// second controller only that one complains.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptProgress,
    ::testing::Values(
        KeptProgressCase{"PlanWithoutChores", 9, 34, no_chores, false, "the plan has no chores"},
        KeptProgressCase{"PlanWithoutDays", 9, 34, no_days, false, "the plan has no days"},
        KeptProgressCase{"LargestDayAndStartWithoutChores", INT_MAX, INT_MAX, no_chores, false,
                         "the plan has no chores"},
        KeptProgressCase{"SecondControllerWithAShorterPlan", 9, 34, one_day, true,
                         "this controller is a second one that removes itself"},
        KeptProgressCase{"SecondControllerWithoutChores", 9, 34, no_chores, true,
                         "the plan has no chores"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
