// The 100-day chore plan and the day cycle: which chores a day holds, the count-down of a chore's
// sub-tasks, and the step to the next chore or the next day.
#include <algorithm>
#include <cstdint>
#include <string>

#include "chores/Instruction_Script.hpp"
#include "chores/Level_Settings.hpp"
#include "chores/SubTaskHandler.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/progress_keys.hpp"
#include "core/saturating.hpp"

void GameManager::SetPerDaytaskCatagoriesData() {
    // The day counter and the members' chore pointers are left as they are: a fresh controller
    // builds the plan from their initial values, and a second build goes on with their cycles.
    planBuilder.tasksToPerform = planBuilder.MinTasks;
    planBuilder.catagory_ID = 0;
    const int categories = static_cast<int>(plan.CatagoryList.size());
    planBuilder.RepeatTasksAt = categories + 1;
    plan.List_TaskToPerform_PerDay.clear();
    plan.List_All_Payable_Tasks.clear();
    plan.List_All_Payable_Tasks_catagory.clear();
    // Each member's next chore, and how many chores the member's list cycles through.
    int* pointers[] = {&planBuilder.LevelToPlay_Mother, &planBuilder.LevelToPlay_Father,
                       &planBuilder.LevelToPlay_Sister, &planBuilder.LevelToPlay_Brother};
    const ObjectList* lists[] = {&plan.MotherRelatedTaskList, &plan.FatherRelatedTaskList,
                                 &plan.SisterRelatedTaskList, &plan.BrotherRelatedTaskList};
    for (int day = 0; day < planBuilder.MaxDays; ++day) {
        planBuilder.repeatCount += 1;
        if (planBuilder.repeatCount >= planBuilder.CategoryRepeatationFrequency) {
            planBuilder.repeatCount = 0;
            planBuilder.tasksToPerform = planBuilder.tasksToPerform < planBuilder.MaxTasks
                                             ? planBuilder.tasksToPerform + 1
                                             : planBuilder.RepeatTasksAt;
        }
        plan.List_TaskToPerform_PerDay.push_back(planBuilder.tasksToPerform);
        if (categories == 0) continue;
        // A day no longer than the number of categories starts with the mother again; a longer
        // day goes on where the day before stopped.
        if (categories >= planBuilder.tasksToPerform) planBuilder.catagory_ID = 0;
        for (int k = 0; k < planBuilder.tasksToPerform; ++k) {
            if (planBuilder.catagory_ID >= categories) planBuilder.catagory_ID = 0;
            const int c = planBuilder.catagory_ID;
            host::Object* category = plan.CatagoryList[static_cast<std::size_t>(c)].get();
            if (c < 4) {
                int& p = *pointers[c];
                const int length = static_cast<int>(lists[c]->size());
                if (p >= length) p = 0;
                host::Object* level =
                    category ? category->child(static_cast<std::size_t>(p)) : nullptr;
                plan.List_All_Payable_Tasks.emplace_back(level);
                p = p < length ? p + 1 : 0;
            }
            plan.List_All_Payable_Tasks_catagory.emplace_back(category);
            if (planBuilder.catagory_ID < categories) planBuilder.catagory_ID += 1;
        }
    }
}

void GameManager::GetPerDaytaskCatagoriesData() {
    host::SettingsStore& store = runtime().store();
    // A scene without a prepared plan gets the builder's plan, once, before its first chore.
    if (!planBuilder.plan_checked) {
        planBuilder.plan_checked = true;
        if (plan.List_TaskToPerform_PerDay.empty() && plan.List_All_Payable_Tasks.empty())
            SetPerDaytaskCatagoriesData();
    }
    plan.curr_Day_No = store.get_int(Keys::curr_Day_No);
    plan.Start_Index_of_All_Payable_Tasks_List =
        store.get_int(Keys::Start_Index_of_All_Payable_Tasks_List);
    const int days = static_cast<int>(plan.List_TaskToPerform_PerDay.size());
    const int entries = static_cast<int>(plan.List_All_Payable_Tasks.size());
    // The number of chores of the day when all of them lie in the plan from start on, else -1.
    // The stored values may be any int: entries - start cannot overflow once start >= 0.
    const auto chores_of_day = [&](int day, int start) {
        if (day < 0 || day >= days || start < 0) return -1;
        const int count = plan.List_TaskToPerform_PerDay[static_cast<std::size_t>(day)];
        return count >= 0 && count <= entries - start ? count : -1;
    };
    plan.curr_Day_Total_Tasks =
        chores_of_day(plan.curr_Day_No, plan.Start_Index_of_All_Payable_Tasks_List);
    if (plan.curr_Day_Total_Tasks < 0) {
        const std::string found = "stored day " + std::to_string(plan.curr_Day_No) + " and start " +
                                  std::to_string(plan.Start_Index_of_All_Payable_Tasks_List) +
                                  " lie outside the plan of " + std::to_string(days) +
                                  " days and " + std::to_string(entries) + " chores; ";
        if (HasPlan() && Instance(runtime()).get() == this) {
            // Progress from an edited or older store, or from a plan that has changed since:
            // start again at day 1 rather than read past the plan's end.
            runtime().log().error(found + "starting again at day 1");
            plan.curr_Day_No = 0;
            plan.Start_Index_of_All_Payable_Tasks_List = 0;
            store.set_ints(
                {{Keys::curr_Day_No, 0}, {Keys::Start_Index_of_All_Payable_Tasks_List, 0}});
            plan.curr_Day_Total_Tasks = std::max(chores_of_day(0, 0), 0);
        } else {
            // Only the scene's controller, holding a plan, may judge the player's progress.
            const char* why = days == 0 ? "the plan has no days"
                              : entries == 0
                                  ? "the plan has no chores"
                                  : "this controller is a second one that removes itself";
            runtime().log().error(found + why +
                                  ", so the stored day and start are kept and no chore is played");
            plan.curr_Day_Total_Tasks = 0;
        }
    }
    ShowDay();
    plan.End_Index_of_All_Payable_Tasks_List =
        plan.Start_Index_of_All_Payable_Tasks_List + plan.curr_Day_Total_Tasks;
    plan.List_Today_Tasks.clear();
    for (int i = plan.Start_Index_of_All_Payable_Tasks_List;
         i < plan.End_Index_of_All_Payable_Tasks_List; ++i)
        plan.List_Today_Tasks.push_back(plan.List_All_Payable_Tasks[static_cast<std::size_t>(i)]);
}

bool GameManager::HasPlan() const {
    return !plan.List_TaskToPerform_PerDay.empty() && !plan.List_All_Payable_Tasks.empty();
}

void GameManager::ShowDay() {
    // The day as the player counts it, from 1, in a type wide enough for any stored day.
    const std::string day = std::to_string(std::int64_t{plan.curr_Day_No} + 1);
    if (auto* t = plan.DayCountDisplay_Gameplay.get()) t->text = "Day " + day;
    if (auto* t = plan.DayCountDisplay_DayComplete.get()) t->text = day;
}

void GameManager::SubTaskComplete(int _SubTask_ID) {
    if (_SubTask_ID >= 0 && _SubTask_ID < static_cast<int>(plan.SubTaskList.size()))
        if (Instruction_Script* row = plan.SubTaskList[static_cast<std::size_t>(_SubTask_ID)].get())
            row->SubTaskDone();
    plan.SubTasks_To_Perform -= 1;
    CheckProgress();
}

void GameManager::CheckProgress() {
    if (plan.SubTasks_To_Perform > 0) return;
    plan.SubTasks_To_Perform = 0;
    Play_Audio(audio.Complete_Sfx.get());
    invoke_later(&GameManager::TaskCompleted, 1);
}

void GameManager::TaskCompleted() {
    // The chore is over and its result screen holds the game: without this a timed chore kept
    // counting down behind the level-complete screen and failed on top of it.
    Game_Manager::Instance(runtime()).IsPopup = true;
    ChorePaid(50);
    Stop_Audio(audio.BG_Music.get());
    Play_Audio(audio.Dance_Music.get());
    Ad_Event_Manager();
    DisableObject(screens.LevelCompleteCharacters);
    EnableObject_Delay(screens.Panel_LevelComplete.get());
    auto character = [&](std::size_t i) {
        return i < screens.LevelCompleteCharacters.size() ? screens.LevelCompleteCharacters[i].get()
                                                          : nullptr;
    };
    EnableObject(character(0));
    const Level_Settings* level = run.LevelSettings.get();
    const host::Object* category = level ? level->object().parent() : nullptr;
    if (category) {
        const std::string& member = category->name();
        if (member == "Father")
            EnableObject(character(1));
        else if (member == "Mother")
            EnableObject(character(2));
        else if (member == "Sister")
            EnableObject(character(3));
        else if (member == "Brother")
            EnableObject(character(4));
    }
    EnableObject_Delay(playWorld.UI_Camera.get());
    DisableObject(playWorld.JoyStick.get());
    DisableObject(playWorld.TouchPad.get());
    DisableObject_Delay(playWorld.Play_Environment.get());
}

void GameManager::NextTask() {
    host::Log& log = runtime().log();
    if (modes.IsPlaySimple) {
        progress.MySelected_Level = saturating_add(progress.MySelected_Level, 1);
        runtime().store().set_int(Keys::MySelected_Level, progress.MySelected_Level);
        DayCompleted();
        log.info("NextDay");
    } else {
        if (!plan.List_Today_Tasks.empty() && plan.curr_Task_No >= 0 &&
            plan.curr_Task_No < static_cast<int>(plan.List_Today_Tasks.size()))
            DisableObject(plan.List_Today_Tasks[static_cast<std::size_t>(plan.curr_Task_No)].get());
        plan.curr_Task_No += 1;
        log.info("curr_Task_No : " + std::to_string(plan.curr_Task_No) +
                 " / List_Today_Tasks : " + std::to_string(plan.List_Today_Tasks.size()));
        if (plan.curr_Task_No < static_cast<int>(plan.List_Today_Tasks.size())) {
            Set_GamePlay();
            log.info("NextTask");
        } else {
            DayCompleted();
            log.info("NextDay");
        }
    }
    DisableObject(screens.Panel_LevelComplete.get());
    Stop_Audio(audio.Dance_Music.get());
}

void GameManager::DayCompleted() {
    host::SettingsStore& store = runtime().store();
    if (modes.IsPlaySimple) {
        LoadScene(1);
    } else if (HasPlan()) {
        // Only a day of a plan moves the stored day and start on; without a plan none was played.
        plan.Start_Index_of_All_Payable_Tasks_List = plan.End_Index_of_All_Payable_Tasks_List;
        plan.curr_Task_No = 0;
        // Compared before stepping, so a day at the end of int cannot wrap.
        if (plan.curr_Day_No < static_cast<int>(plan.List_TaskToPerform_PerDay.size()) - 1) {
            plan.curr_Day_No += 1;
            // The day and its first chore are kept in one write: a game stopped between two
            // writes would play the next day's chores under the number of the day just finished,
            // and every later day one day's chores behind.
            store.set_ints({{Keys::Start_Index_of_All_Payable_Tasks_List,
                             plan.Start_Index_of_All_Payable_Tasks_List},
                            {Keys::curr_Day_No, plan.curr_Day_No}});
            LoadScene(1);
        } else {
            runtime().log().info("Game Complete");
            EnableObject(screens.Panel_GameComplete.get());
            plan.Start_Index_of_All_Payable_Tasks_List = 0;
            plan.curr_Day_No = 0;
            store.set_ints(
                {{Keys::Start_Index_of_All_Payable_Tasks_List, 0}, {Keys::curr_Day_No, 0}});
        }
    }
    DisableObject(screens.Panel_DayComplete.get());
}

void GameManager::RsetLevels() {
    host::SettingsStore& store = runtime().store();
    store.set_ints({{Keys::MySelected_Level, 0},
                    {Keys::MyBalance, 0},
                    {Keys::Start_Index_of_All_Payable_Tasks_List, 0},
                    {Keys::curr_Day_No, 0}});
}
