// The 100-day chore plan and the day cycle in a small house built in code: the plan builder, the
// stored day and start read back (also from a store that does not fit the plan), the count-down of
// a chore's sub-tasks, its completion, and the step to the next chore, the next day and the end of
// the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "tests/chore_world.hpp"

namespace {

using chore_test::ChoreWorld;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

/// A chore as its member's initial and its place among the member's chores ("M0", "F3").
std::string label(const host::Ref<host::Object>& level) {
    // An empty reference gives "-" and a chore without a parent gives "?" plus its index, so a
    // broken plan entry shows up as a readable mismatch instead of a crash.
    const host::Object* o = level.get();
    if (!o) return "-";
    const host::Object* member = o->parent();
    return (member ? member->name().substr(0, 1) : "?") + std::to_string(o->sibling_index());
}

// Joins the labels of up to `count` entries with spaces. The range is cut at the end of the list,
// so a list that is too short gives a shorter string and never an out-of-range read.
std::string labels(const ObjectList& list, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < from + count && i < list.size(); ++i)
        out += (out.empty() ? "" : " ") + label(list[i]);
    return out;
}

/// Where each day starts in the list of chores: the sum of the counts of the days before it.
std::vector<int> day_starts(const std::vector<int>& counts) {
    // One entry more than there are days: the first stays 0 and the running sums go in from the
    // second on. Counts 2, 2, 3 give 0, 2, 4, 7, where the last is the total number of chores.
    std::vector<int> starts(counts.size() + 1, 0);
    std::partial_sum(counts.begin(), counts.end(), starts.begin() + 1);
    return starts;
}

// ---- the plan builder ----

class PlanBuilder : public ChoreWorld {
protected:
    // With IsGamePlay off the controller does not start a day by itself, so no plan exists until a
    // test asks for one. That matters because a second build gives a different plan from the
    // first.
    GameManager& idle_controller() {
        return controller([](GameManager& g) { g.screens.IsGamePlay = false; });
    }
};

// The total follows from the pattern: the first 12 days hold 2 * (2+3+4+5+6+7) = 54 chores, the
// next 84 days are 14 rounds of 36 = 504, and the last four days add 5+5+6+6 = 22, which makes
// 580.
TEST_F(PlanBuilder, CountsGrowEveryTwoDaysToSevenThenRepeatFiveToSeven) {
    GameManager& gm = idle_controller();
    gm.SetPerDaytaskCatagoriesData();

    const std::vector<int>& counts = gm.plan.List_TaskToPerform_PerDay;
    ASSERT_EQ(counts.size(), 100u);
    EXPECT_THAT(std::vector<int>(counts.begin(), counts.begin() + 18),
                ElementsAre(2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 5, 5, 6, 6, 7, 7));
    // The first 18 days are pinned above, so it is enough that each later day equals the one six
    // days before it, six being the length of the round 5, 5, 6, 6, 7, 7.
    for (std::size_t d = 18; d < counts.size(); ++d)
        EXPECT_EQ(counts[d], counts[d - 6]) << "day index " << d;
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 580);
    EXPECT_EQ(gm.plan.List_All_Payable_Tasks.size(), 580u);
    ASSERT_EQ(gm.plan.List_All_Payable_Tasks_catagory.size(), 580u);
    for (std::size_t i = 0; i < 580; ++i) {
        ASSERT_TRUE(gm.plan.List_All_Payable_Tasks[i]) << "entry " << i;
        // The two lists run in parallel: entry i of the category list is the member whose child is
        // chore i. Code that changes one list must keep the other in step.
        EXPECT_EQ(gm.plan.List_All_Payable_Tasks[i]->parent(),
                  gm.plan.List_All_Payable_Tasks_catagory[i].get())
            << "entry " << i;
    }
}

// Each member has a place of its own that wraps at the end of its list: M7 is followed by M0, F4
// by F0. The six shorter days here all begin with the mother. From day index 6 the turn carries
// over: that day ends on M7, so the next begins with F2.
TEST_F(PlanBuilder, TheFirstTenDaysFollowTheMembersInTurn) {
    GameManager& gm = idle_controller();
    gm.SetPerDaytaskCatagoriesData();
    const std::vector<int> starts = day_starts(gm.plan.List_TaskToPerform_PerDay);

    // Letters are the members in category order, numbers the chore within the member's list.
    const char* const days[] = {
        "M0 F0",       "M1 F1",          "M2 F2 S0",       "M3 F3 S1",          "M4 F4 S2 B0",
        "M5 F0 S3 B1", "M6 F1 S4 B2 M7", "F2 S0 B3 M0 F3", "S1 B4 M1 F4 S2 B0", "M2 F0 S3 B1 M3 F1",
    };
    for (std::size_t d = 0; d < std::size(days); ++d) {
        // The day's own count sets how many labels are compared, so a wrong count fails here too,
        // as a string that is too short or too long.
        const auto count = static_cast<std::size_t>(gm.plan.List_TaskToPerform_PerDay[d]);
        EXPECT_EQ(
            labels(gm.plan.List_All_Payable_Tasks, static_cast<std::size_t>(starts[d]), count),
            days[d])
            << "day index " << d;
    }
}

TEST_F(PlanBuilder, BuildingAgainGoesOnWithTheCycles) {
    // The day counter and the members' pointers are not reset: only a fresh controller gives
    // the plan of the first build.
    GameManager& gm = idle_controller();
    gm.SetPerDaytaskCatagoriesData();
    // Both results are copied before the second build, which replaces the controller's lists.
    const std::vector<int> counts = gm.plan.List_TaskToPerform_PerDay;
    const std::string chores = labels(gm.plan.List_All_Payable_Tasks, 0, 580);

    gm.SetPerDaytaskCatagoriesData();

    EXPECT_NE(gm.plan.List_TaskToPerform_PerDay, counts);
    EXPECT_NE(labels(gm.plan.List_All_Payable_Tasks, 0, 580), chores);
    // Still 100 and not 200: a rebuild replaces the day counts and does not append to them.
    EXPECT_EQ(gm.plan.List_TaskToPerform_PerDay.size(), 100u);
}

// The day counts do not depend on the categories, so they come out as usual while both chore lists
// stay empty. A day can therefore promise chores that the plan does not hold.
TEST_F(PlanBuilder, WithoutCategoriesThereAreCountsButNoChores) {
    GameManager& gm = controller([](GameManager& g) {
        g.screens.IsGamePlay = false;
        g.plan.CatagoryList.clear();
    });
    gm.SetPerDaytaskCatagoriesData();

    ASSERT_EQ(gm.plan.List_TaskToPerform_PerDay.size(), 100u);
    EXPECT_THAT(std::vector<int>(gm.plan.List_TaskToPerform_PerDay.begin(),
                                 gm.plan.List_TaskToPerform_PerDay.begin() + 12),
                ElementsAre(2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
    EXPECT_THAT(gm.plan.List_All_Payable_Tasks, IsEmpty());
    EXPECT_THAT(gm.plan.List_All_Payable_Tasks_catagory, IsEmpty());
}

// ---- the days played one after another ----

TEST_F(PlanBuilder, EveryDayStartsWhereTheDayBeforeEndedUntilTheGameIsComplete) {
    GameManager& gm = idle_controller();
    gm.Set_GamePlay();  // the first chore builds the plan
    ASSERT_EQ(gm.plan.List_TaskToPerform_PerDay.size(), 100u);
    // This copy is the yardstick for all 100 days. If a later day built the plan again, the cycles
    // would go on and its chores would no longer match the copy.
    const ObjectList plan = gm.plan.List_All_Payable_Tasks;
    const std::vector<int> starts = day_starts(gm.plan.List_TaskToPerform_PerDay);

    for (int d = 0; d < 100; ++d) {
        SCOPED_TRACE("day index " + std::to_string(d));
        // Day index 0 was already set up by the call that built the plan. Each later day is set up
        // from what DayCompleted stored at the end of the previous pass.
        if (d > 0) gm.Set_GamePlay();
        EXPECT_EQ(day_text->text, "Day " + std::to_string(d + 1));
        const auto count = static_cast<std::size_t>(
            gm.plan.List_TaskToPerform_PerDay[static_cast<std::size_t>(d)]);
        // A fatal check, because front() below needs a day that is not empty.
        ASSERT_EQ(gm.plan.List_Today_Tasks.size(), count);
        EXPECT_EQ(labels(gm.plan.List_Today_Tasks, 0, count),
                  labels(plan, static_cast<std::size_t>(starts[d]), count));
        EXPECT_TRUE(shown(gm.plan.List_Today_Tasks.front())) << "the day's first chore is on";

        gm.DayCompleted();
        // After day index 0 the store holds day 1 and start 2, after day index 1 day 2 and start
        // 4. The last day has no successor: its keys go back to 0, which is checked after the
        // loop.
        if (d < 99) {
            EXPECT_EQ(stored(Keys::curr_Day_No), d + 1);
            EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List),
                      starts[static_cast<std::size_t>(d) + 1]);
            EXPECT_FALSE(shown(game_complete));
        }
    }
    EXPECT_TRUE(rt.log().contains("Game Complete"));
    EXPECT_TRUE(shown(game_complete));
    EXPECT_EQ(stored(Keys::curr_Day_No), 0);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), 0);
    // Reaching the end of the plan and going back to day one is a normal outcome and must not log
    // an error.
    EXPECT_EQ(errors(), 0);
}

// ---- stored progress read back ----

struct StoredDay {
    const char* name;
    // Both count from zero: `day` indexes the per-day counts, `start` the list of all chores.
    int day, start;
    bool fits;          // false: an error line and day 1 from its first chore
    const char* today;  // the day's chores as they are played
};
// Lets GoogleTest print the case by its name in failure messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const StoredDay& c) {
    return os << c.name;
}

class StoredProgress : public ChoreWorld, public ::testing::WithParamInterface<StoredDay> {};

TEST_P(StoredProgress, OutsideThePlanStartsAgainAtDayOne) {
    const StoredDay& c = GetParam();
    // Stored before the controller exists, since the controller reads its progress when it starts
    // playing.
    rt.store().set_int(Keys::curr_Day_No, c.day);
    rt.store().set_int(Keys::Start_Index_of_All_Payable_Tasks_List, c.start);

    GameManager& gm = controller();
    rt.step(0.02);

    EXPECT_EQ(labels(gm.plan.List_Today_Tasks, 0, gm.plan.List_Today_Tasks.size()), c.today);
    ASSERT_FALSE(gm.plan.List_Today_Tasks.empty());
    EXPECT_TRUE(shown(gm.plan.List_Today_Tasks.front()));
    // A rejected pair is reported once and both keys are written back as 0, even if only one was
    // bad: day 3 with start -3 loses its valid day as well.
    EXPECT_EQ(errors(), c.fits ? 0 : 1);
    EXPECT_EQ(stored(Keys::curr_Day_No), c.fits ? c.day : 0);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), c.fits ? c.start : 0);
    EXPECT_EQ(day_text->text, "Day " + std::to_string((c.fits ? c.day : 0) + 1));
}

// The limits come from the 580 chores. Day index 9 starts at 2+2+3+3+4+4+5+5+6 = 34. The last day
// has 6 chores, and 574 + 6 = 580 just fits. Day index 4 needs 4 chores, so start 578 would reach
// 582 and is refused although 578 itself is a valid index. The names become part of the test
// names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredProgress,
    ::testing::Values(StoredDay{"FirstDay", 0, 0, true, "M0 F0"},
                      StoredDay{"TenthDay", 9, 34, true, "M2 F0 S3 B1 M3 F1"},
                      StoredDay{"LastDay", 99, 574, true, "M1 F0 S3 B1 M2 F1"},
                      StoredDay{"NegativeDay", -1, 0, false, "M0 F0"},
                      StoredDay{"DayAfterTheLast", 100, 574, false, "M0 F0"},
                      StoredDay{"FarPastTheLastDay", 5000, 0, false, "M0 F0"},
                      StoredDay{"NegativeStart", 3, -3, false, "M0 F0"},
                      StoredDay{"StartRunsPastTheLastChore", 4, 578, false, "M0 F0"},
                      StoredDay{"StartPastTheLastChore", 1, 900, false, "M0 F0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChoreWorld, ADayWithoutAnyChoresInThePlanIsReportedAndPlaysNothing) {
    GameManager& gm = controller([](GameManager& g) { g.plan.CatagoryList.clear(); });
    rt.step(0.02);

    EXPECT_EQ(errors(), 1);
    EXPECT_THAT(gm.plan.List_Today_Tasks, IsEmpty());
    // Asks whether the key exists, not for its value, because a reset would write 0 and has to be
    // told apart from no write at all.
    EXPECT_FALSE(rt.store().has(Keys::curr_Day_No)) << "no plan, so nothing is reset";
}

// ---- sub-tasks counted down ----

struct Reports {
    const char* name;
    std::vector<int> ids;  // sub-task ids reported, in order
    // Expected tick of each row, in row order, after all the reports.
    std::vector<bool> ticks;
    // Expected value of the count-down, which starts at 3.
    int left;
};
std::ostream& operator<<(std::ostream& os, const Reports& c) {
    return os << c.name;
}

class SubTaskCount : public ChoreWorld, public ::testing::WithParamInterface<Reports> {};

// The count goes down for each report, whatever its id. Reporting 1 twice ticks one row but leaves
// 3 - 2 = 1, and reporting 0 three times completes the chore with two rows unticked. Ids 3 and -1
// match no row, yet still leave 2.
TEST_P(SubTaskCount, TicksTheRowOfAKnownIdAndAlwaysCountsDown) {
    const Reports& c = GetParam();
    GameManager& gm = play();
    ASSERT_EQ(task_rows().size(), 3u);
    ASSERT_EQ(gm.plan.SubTasks_To_Perform, 3);

    for (int id : c.ids)
        gm.SubTaskComplete(id);

    std::vector<bool> ticks;
    for (Instruction_Script* row : task_rows())
        ticks.push_back(shown(row->_InstrictionTick));
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(gm.plan.SubTasks_To_Perform, c.left);
    // Payment comes one second after completion, so this wait is just long enough to see the 50
    // arrive, or to see that it does not.
    seconds(1.2);
    EXPECT_EQ(stored(Keys::MyBalance, 0), c.left == 0 ? 50 : 0)
        << "the chore completes when none are left";
}

INSTANTIATE_TEST_SUITE_P(Cases, SubTaskCount,
                         ::testing::Values(Reports{"One", {1}, {false, true, false}, 2},
                                           Reports{"All", {2, 0, 1}, {true, true, true}, 0},
                                           Reports{"SameRowTwice", {1, 1}, {false, true, false}, 1},
                                           Reports{
                                               "SameRowThrice", {0, 0, 0}, {true, false, false}, 0},
                                           Reports{"IdPastTheRows", {3}, {false, false, false}, 2},
                                           Reports{"NegativeId", {-1}, {false, false, false}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChoreWorld, RowsShowTheChoresSubTasksInOrder) {
    GameManager& gm = play();
    std::vector<std::string> texts, names;
    for (Instruction_Script* row : task_rows()) {
        texts.push_back(row->_InstructionText->text);
        names.push_back(row->object().name());
        EXPECT_FALSE(shown(row->_InstrictionTick));
    }
    EXPECT_THAT(texts, ElementsAre("Mother_0: task 0", "Mother_0: task 1", "Mother_0: task 2"));
    // Each row's object is named after the text it shows.
    EXPECT_EQ(names, texts);
    EXPECT_EQ(gm.plan.SubTasks_To_Perform, 3);
}

// ---- a chore completed ----

struct Member {
    const char* name;
    // Index of the member among the house's members. It is not the index of the character: the
    // mother is member 0 but shows character 2.
    std::size_t member;
    std::size_t character;  // the level-complete character shown besides the first
};
std::ostream& operator<<(std::ostream& os, const Member& c) {
    return os << c.name;
}

class ChoreCompletion : public ChoreWorld, public ::testing::WithParamInterface<Member> {};

// Two delays follow each other: money, characters and music one second after the last sub-task,
// the panel a second after that. Each wait of 0.98 seconds stops just short of the mark and the
// single frame after it crosses it, so both an early and a late step fail.
TEST_P(ChoreCompletion, PaysAndShowsTheMembersCharacterASecondLaterThenThePanel) {
    const Member& c = GetParam();
    rt.store().set_int(Keys::MyBalance, 120);
    // Built from the first day of the normal plan, M0 F0, the sister's and brother's chores would
    // not come up first. A ready-made plan of one chore puts the wanted member's chore on at once.
    GameManager& gm = play([&](GameManager& g) {
        // A plan prepared with the scene: one day of one chore of this member.
        g.plan.List_TaskToPerform_PerDay = {1};
        g.plan.List_All_Payable_Tasks = {chore(c.member, 0)};
    });
    for (int id = 0; id < 3; ++id)
        gm.SubTaskComplete(id);
    EXPECT_TRUE(complete_sfx->is_playing());

    seconds(0.98);
    EXPECT_EQ(stored(Keys::MyBalance), 120) << "not before a second has passed";
    EXPECT_FALSE(shown(characters[0]));
    frames(1);
    EXPECT_EQ(stored(Keys::MyBalance), 170);
    EXPECT_EQ(gm.progress.MyBalance, 170);
    for (std::size_t i = 0; i < characters.size(); ++i)
        EXPECT_EQ(shown(characters[i]), i == 0 || i == c.character) << characters[i]->name();
    EXPECT_TRUE(dance_music->is_playing());
    EXPECT_FALSE(shown(level_complete));

    seconds(0.98);
    EXPECT_FALSE(shown(level_complete));
    frames(1);
    EXPECT_TRUE(shown(level_complete));
    // Long enough for a repeated payment to show up in the balance.
    seconds(3);
    EXPECT_EQ(stored(Keys::MyBalance), 170) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(Members, ChoreCompletion,
                         ::testing::Values(Member{"Mother", 0, 2}, Member{"Father", 1, 1},
                                           Member{"Sister", 2, 3}, Member{"Brother", 3, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The guest is a parent like the members but not one of the four, so no second character is
// picked. The chore still completes, and character 0 appears as for the others.
TEST_F(ChoreWorld, AChoreOutsideTheFourMembersShowsOnlyTheFirstCharacter) {
    host::Object& guest = rt.create_object("Guest", house);
    host::Object& level = chore_level(guest, "Guest_0");
    GameManager& gm = play([&](GameManager& g) {
        g.plan.List_TaskToPerform_PerDay = {1};
        g.plan.List_All_Payable_Tasks = {&level};
    });
    for (int id = 0; id < 3; ++id)
        gm.SubTaskComplete(id);
    seconds(1);
    for (std::size_t i = 0; i < characters.size(); ++i)
        EXPECT_EQ(shown(characters[i]), i == 0) << i;
}

// ---- the next chore, the next day ----

TEST_F(ChoreWorld, NextTaskPlaysTheDaysNextChoreInTheSameScene) {
    GameManager& gm = play();
    ASSERT_TRUE(shown(chore(0, 0)));
    // Day one is M0 F0, so the step goes from the mother's first chore to the father's, and the
    // count-down is set anew to 3.
    gm.NextTask();

    EXPECT_FALSE(shown(chore(0, 0)));
    EXPECT_TRUE(shown(chore(1, 0)));
    EXPECT_EQ(gm.plan.curr_Task_No, 1);
    EXPECT_EQ(gm.plan.SubTasks_To_Perform, 3);
    // Destroyed objects only go at the end of a frame, so rows read before this step could still
    // include those of the old chore.
    frames(1);
    std::vector<std::string> texts;
    for (Instruction_Script* row : task_rows())
        texts.push_back(row->_InstructionText->text);
    EXPECT_THAT(texts, ElementsAre("Father_0: task 0", "Father_0: task 1", "Father_0: task 2"))
        << "the rows of the chore before are gone";
    EXPECT_EQ(story_text->text, "Story of Father_0");
    EXPECT_FALSE(shown(level_complete));
    // A day change has rebuilt the scene within two seconds (see the next test), so three seconds
    // without a build show that none was started.
    seconds(3);
    EXPECT_THAT(scenes.built, IsEmpty());
    EXPECT_EQ(stored(Keys::curr_Day_No, 0), 0);
}

// The first call moves to the day's second chore. The second call finds none left and ends the
// day, storing day 1 and start 0 + 2 = 2 before the scene is loaded again.
TEST_F(ChoreWorld, TheLastChoreOfTheDayStoresTheNextDayAndReloadsTheHouse) {
    GameManager& gm = play();
    gm.NextTask();
    gm.NextTask();

    EXPECT_EQ(stored(Keys::curr_Day_No), 1);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), 2);
    EXPECT_TRUE(shown(loading));
    EXPECT_FALSE(shown(game_complete));
    seconds(2);
    EXPECT_THAT(scenes.built, ElementsAre(1));
}

// Day index 1 starts at 2 and has one chore, so it plays the third entry, and 2 + 1 = 3 uses up
// the list. With no day after it, the game ends, the keys return to 0 and no scene is loaded.
TEST_F(ChoreWorld, AfterTheLastPlannedDayTheGameIsComplete) {
    rt.store().set_int(Keys::curr_Day_No, 1);
    rt.store().set_int(Keys::Start_Index_of_All_Payable_Tasks_List, 2);
    GameManager& gm = play([&](GameManager& g) {
        g.plan.List_TaskToPerform_PerDay = {2, 1};
        g.plan.List_All_Payable_Tasks = {chore(0, 0), chore(1, 0), chore(2, 0)};
    });
    ASSERT_TRUE(shown(chore(2, 0)));
    gm.NextTask();

    EXPECT_TRUE(rt.log().contains("Game Complete"));
    EXPECT_TRUE(shown(game_complete));
    EXPECT_EQ(stored(Keys::curr_Day_No), 0);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), 0);
    seconds(3);
    EXPECT_THAT(scenes.built, IsEmpty());
}

TEST_F(ChoreWorld, SimplePlayMovesToTheNextLevelAndLeavesTheDayAlone) {
    rt.store().set_int(Keys::MySelected_Level, 2);
    rt.store().set_int(Keys::curr_Day_No, 4);
    rt.store().set_int(Keys::Start_Index_of_All_Payable_Tasks_List, 22);
    GameManager& gm = play([&](GameManager& g) {
        g.modes.IsPlaySimple = true;
        // The levels are the mother's chores in order, so selected level 2 is chore(0, 2).
        for (host::Object* level : chores[0])
            g.run.AllGamePlay_Levels.emplace_back(level);
    });
    ASSERT_TRUE(shown(chore(0, 2)));
    // In this mode the label comes from the selected level, 2 + 1 = 3. The stored day 4 would have
    // given "Day 5".
    EXPECT_EQ(day_text->text, "Day 3");
    gm.NextTask();

    EXPECT_EQ(stored(Keys::MySelected_Level), 3);
    EXPECT_EQ(stored(Keys::curr_Day_No), 4);
    EXPECT_EQ(stored(Keys::Start_Index_of_All_Payable_Tasks_List), 22);
    seconds(2);
    EXPECT_THAT(scenes.built, ElementsAre(1));
}

TEST_F(ChoreWorld, ResetLevelsClearsTheProgressKeysOnly) {
    // Set to a value other than 0, so that the zeros below can only come from the reset.
    for (auto key : {Keys::MySelected_Level, Keys::MyBalance,
                     Keys::Start_Index_of_All_Payable_Tasks_List, Keys::curr_Day_No})
        rt.store().set_int(key, 7);
    rt.store().set_int(Keys::Star(3), 2);
    rt.store().set_int(Keys::HowToPlay, 1);
    GameManager& gm = controller([](GameManager& g) { g.screens.IsGamePlay = false; });

    gm.RsetLevels();

    for (auto key : {Keys::MySelected_Level, Keys::MyBalance,
                     Keys::Start_Index_of_All_Payable_Tasks_List, Keys::curr_Day_No})
        EXPECT_EQ(stored(key), 0) << key;
    EXPECT_EQ(stored(Keys::Star(3)), 2);
    EXPECT_EQ(stored(Keys::HowToPlay), 1);
}

}  // namespace
