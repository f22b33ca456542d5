// One chore from set-up to play: the level's rows, story, countdown or task count, the highlight of
// its task objects and the revive countdown.
#include <cmath>

#include "chores/Instruction_Script.hpp"
#include "chores/Level_Settings.hpp"
#include "chores/SubTaskHandler.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/field_rules.hpp"
#include "core/progress_keys.hpp"
#include "core/time_text.hpp"
#include "host/packages/third_person_camera.hpp"
#include "host/packages/third_person_controller.hpp"
#include "services/Ads_Mediator.hpp"

// Switches on the chosen level, keeps its Level_Settings in run.LevelSettings and starts play from
// there. Set_Level has to run before Start_Game, because the story, countdown and task mode all
// read that shared reference. The story raises the shared IsPopup flag, which holds the per-tick
// checks back until Story_Ok lowers it. After that TimeDown_Calculation can end the chore with
// GameOver(2) and Task_Calculation with LevelComplete(2). StartCounter begins a separate picture
// countdown, which Counter advances and finishes by showing the Start button.
void GameManager::Set_GamePlay() {
    SetFadeIn();
    playBGMusic();
    Set_Level();
    Start_Game();
}

void GameManager::Set_Level() {
    DisableObject(playWorld.UI_Camera.get());
    EnableObject(playWorld.Play_Environment.get());
    EnableObject_Delay(playWorld.TouchPad.get());
    EnableObject_Delay(playWorld.JoyStick.get());
    // A null level, or one without Level_Settings, leaves run.LevelSettings as it was.
    auto take_settings = [&](host::Object* level) {
        if (!level) return;
        if (auto* s = level->get_component<Level_Settings>())
            run.LevelSettings = host::Ref<Level_Settings>(s);
    };
    if (modes.IsPlaySimple) {
        // The whole list goes off before the chosen level goes on; in the other order the chosen
        // level would be switched off again.
        DisableObject(run.AllGamePlay_Levels);
        if (!run.AllGamePlay_Levels.empty() && progress.MySelected_Level >= 0 &&
            progress.MySelected_Level < static_cast<int>(run.AllGamePlay_Levels.size())) {
            host::Object* level =
                run.AllGamePlay_Levels[static_cast<std::size_t>(progress.MySelected_Level)].get();
            EnableObject(level);
            take_settings(level);
            plan.List_Today_Tasks.emplace_back(level);
        }
        // In simple mode the level index doubles as the day number, and it is set before ShowDay
        // is called.
        plan.curr_Day_No = progress.MySelected_Level;
        ShowDay();
    } else {
        GetPerDaytaskCatagoriesData();
        DisableObject(plan.List_All_Payable_Tasks);
        // The task number is checked against today's list, so an empty list or a number past its
        // end enables nothing.
        if (plan.curr_Task_No >= 0 &&
            plan.curr_Task_No < static_cast<int>(plan.List_Today_Tasks.size())) {
            host::Object* level =
                plan.List_Today_Tasks[static_cast<std::size_t>(plan.curr_Task_No)].get();
            EnableObject(level);
            take_settings(level);
        }
    }
    // Old rows are destroyed before the list is cleared, since the list holds the references used
    // to reach them.
    for (const auto& row : plan.SubTaskList)
        if (Instruction_Script* r = row.get()) runtime().destroy(r->object());
    plan.SubTaskList.clear();
    Level_Settings* level = run.LevelSettings.get();
    if (!level) return;
    plan.SubTasks_To_Perform = level->TotalSubTasks;
    // Without a row template in Instruction_Obj the loop makes no rows, but the player is still
    // placed below.
    for (std::size_t i = 0; i < level->SubTaskList.size() && run.Instruction_Obj; ++i) {
        host::Object* row_obj = runtime().instantiate(*run.Instruction_Obj, run.taskList_Obj.get());
        auto* row = row_obj ? row_obj->get_component<Instruction_Script>() : nullptr;
        if (!row) continue;
        plan.SubTaskList.emplace_back(row);
        row->Instruction = level->SubTaskList[i];
        // The row was created before it had its text: show the text it was given now.
        row->ShowInstruction();
        row_obj->set_name(level->SubTaskList[i]);
        // The ID is the index in the level's own list, not in plan.SubTaskList. If the second of
        // three rows cannot be made, the two kept rows have IDs 0 and 2.
        row->_Instruction_ID = static_cast<int>(i);
    }
    // The player is moved and turned before the camera is reset, so that the view is set behind
    // the new position. With no start position the player stays put, but the camera is still
    // reset.
    if (host::Object* player = playWorld.MyPlayer.get()) {
        if (host::Object* start = level->PlayerStartPosition.get()) {
            player->transform().set_position(start->transform().position());
            player->transform().set_rotation(start->transform().rotation());
        }
        // Each chore is seen from behind the player: the last chore's view does not carry over.
        const auto* walker = player->get_component<host::ThirdPersonController>();
        if (host::Object* rig = walker ? walker->camera.get() : nullptr)
            if (auto* camera = rig->get_component<host::ThirdPersonCamera>())
                camera->reset_behind_target();
    }
}

// IsPopup is lowered here, but Show_Story raises it again before this method ends, so the
// countdown that TimeMode sets up does not run while the story is being read.
void GameManager::Start_Game() {
    Game_Manager::Instance(runtime()).IsPopup = false;
    if (host::Button* b = run.StartGame.get()) b->object().set_active(false);
    Show(screens.Panel_Blocker, false);
    // The hint shown with Start after a revive has done its work once play goes on: left up, it
    // stayed over the middle of the screen, and over controls such as a car's Get in, until the
    // next day.
    Show(screens.Panel_Tutorial, false);
    Show_Story();
    TimeMode();
    TaskMode();
    if (host::CollectControl* c = playWorld.PlayerCollectControl.get()) {
        c->RemoveLeftWeapon();
        c->RemoveRightWeapon();
    }
    if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance(runtime()).get())
        ads->LevelStart_Event(plan.curr_Task_No, plan.curr_Day_No);
    rewards.GemCount = 0;
}

// Without level settings the panel still opens, with whatever text it already had.
void GameManager::Show_Story() {
    if (Level_Settings* level = run.LevelSettings.get())
        if (host::Text* t = run.StoryText.get()) t->text = level->StoryText;
    Game_Manager::Instance(runtime()).IsPopup = true;
    Show(screens.Panel_Story, true);
}

void GameManager::Story_Ok() {
    Game_Manager::Instance(runtime()).IsPopup = false;
    play_ClickSound();
    Show(screens.Panel_Story, false);
    Show(screens.Panel_Controls, true);
    Stop_Audio(audio.Dance_Music.get());
    // GlowOnce has to be false when the delayed SetObjectToGlow runs, or that call would return
    // without adding the glow.
    runState.GlowOnce = false;
    invoke_later(&GameManager::SetObjectToGlow, 1);
}

// The glow is added only once all three keys hold 1, and GlowOnce keeps further calls from adding
// it again until Story_Ok clears the flag.
void GameManager::SetObjectToGlow() {
    host::SettingsStore& store = runtime().store();
    if (store.get_int(Keys::Once_Hand_Okay) != 1 || store.get_int(Keys::Once_Touchpad) != 1 ||
        store.get_int(Keys::Once_Joystick) != 1 || runState.GlowOnce)
        return;
    runState.GlowOnce = true;
    if (Level_Settings* level = run.LevelSettings.get()) level->AddGlow();
}

namespace {

// The level check keeps a countdown's time in range; one set past it by code starts from the
// nearest end of the range, with an error line saying so.
float countdown_start(const host::Component& level, const char* field, float value, float max) {
    // A value of -5, for example, starts the countdown from 0 and logs the error; a value inside
    // the range passes through silently.
    const auto kept = host::bounded_float(value, 0.0f, max);
    if (kept.clamped)
        level.runtime().log().error(level.object().path() + " [Level_Settings]: " + field + ": " +
                                    host::number_text(value) + " is outside 0 to " +
                                    host::number_text(max) + "; the countdown starts from " +
                                    host::number_text(kept.value));
    return kept.value;
}

}  // namespace

// A level that is not time based hides the clock and clears TimeBased, which makes
// TimeDown_Calculation return at once. Without level settings nothing changes.
void GameManager::TimeMode() {
    Level_Settings* level = run.LevelSettings.get();
    if (!level) return;
    if (!level->is_TimeBased) {
        countdown.TimeBased = false;
        Show(countdown.TimeDown, false);
        return;
    }
    countdownState.IsTimeOver = false;
    Show(countdown.TimeDown, true);
    countdown.seconds = countdown_start(*level, "Total_seconds", level->Total_seconds,
                                        field_rules::kMaxCountdownSeconds);
    countdown.minutes = countdown_start(*level, "Total_minutes", level->Total_minutes,
                                        field_rules::kMaxCountdownMinutes);
    countdown.TimeBased = true;
}

void GameManager::TaskMode() {
    Level_Settings* level = run.LevelSettings.get();
    if (!level) return;
    run.TaskBased = level->is_TaskBased;
    Show(run.TaskDown, run.TaskBased);
}

// Runs once per tick while no popup is up. Seconds and minutes are kept apart: at 1 minute 0
// seconds the next call borrows the minute and leaves 0 minutes 59 seconds, without subtracting
// that frame's time.
void GameManager::TimeDown_Calculation() {
    if (!countdown.TimeBased || countdownState.IsTimeOver) return;
    host::Text* display = countdown.TimeDown_Display.get();
    if (countdown.seconds <= 0) {
        // A new minute starts at 59, and what fell below zero is dropped.
        countdown.seconds = 59;
        if (countdown.minutes >= 1) {
            countdown.minutes -= 1;
        } else {
            // Reached with less than a whole minute left to borrow. Zeroing both values lets the
            // check at the end of this same call finish the countdown.
            countdown.seconds = 0;
            countdown.minutes = 0;
            if (display)
                display->text = std::to_string(static_cast<int>(std::lround(countdown.minutes))) +
                                ":0" +
                                std::to_string(static_cast<int>(std::lround(countdown.seconds)));
        }
    } else {
        countdown.seconds -= static_cast<float>(runtime().clock().delta_time());
        // The frame that takes the seconds below zero shows ":00" until the next minute starts.
        const float shown = countdown.seconds > 0 ? countdown.seconds : 0;
        if (display)
            display->text = two_digits(countdown.minutes, float_text(countdown.minutes)) + ":" +
                            two_digits(shown, whole_seconds_text(shown));
    }
    // Both warnings need the minutes to be used up, so 1:20 triggers neither. A countdown starting
    // at 0:08 triggers both on its first tick, and the flags stop them repeating on later ticks.
    if (countdown.minutes <= 0 && countdown.seconds <= 30 && !countdownState.IsOnce_HurryUp) {
        countdownState.IsOnce_HurryUp = true;
        Show_Message(2);
    }
    if (countdown.minutes <= 0 && countdown.seconds <= 10 && !countdownState.IsOnce_Alert) {
        countdownState.IsOnce_Alert = true;
        // The alert needs both settings on: Sound is tested here and Music inside Play_Audio.
        if (runtime().store().get_int(Keys::Sound) == 0) Play_Audio(audio.Alert_Sfx.get());
    }
    if (countdown.minutes <= 0 && countdown.seconds <= 0) {
        // Set before GameOver so that later ticks return at the top and the ending runs once.
        // TimeMode clears it for the next timed level.
        countdownState.IsTimeOver = true;
        if (display) display->text = "00:00";
        Show_Message(0);
        StopAllAudio();
        GameOver(2);
    }
}

// Reads the live count on the level, not the copy in plan.SubTasks_To_Perform. A task-based level
// whose count is already 0 completes on the first tick without a popup. IsTaskComplete keeps
// LevelComplete from being called again on the next tick.
void GameManager::Task_Calculation() {
    Level_Settings* level = run.LevelSettings.get();
    if (!run.TaskBased || runState.IsTaskComplete || !level || level->TotalSubTasks > 0) return;
    level->TotalSubTasks = 0;
    runState.IsTaskComplete = true;
    StopAllAudio();
    LevelComplete(2);
}

// An index outside the list, such as -1, hides the messages and shows none.
void GameManager::Show_Message(int Index) {
    DisableObject(run.Msgs);
    if (Index >= 0 && Index < static_cast<int>(run.Msgs.size()))
        EnableObject(run.Msgs[static_cast<std::size_t>(Index)].get());
}

void GameManager::StartCounter() {
    countdownState.Is_Counter = true;
    if (host::Image* img = countdown.Counter_Image.get()) img->object().set_active(true);
    Show(screens.Panel_Blocker, true);
}

// CounterTime doubles as the picture index, so each picture lasts one second. With three pictures,
// 0.4 shows index 0, 2.9 shows index 2, and 3.0 ends the countdown. A popup pauses it without
// losing the time so far.
void GameManager::Counter() {
    if (!countdownState.Is_Counter || Game_Manager::Instance(runtime()).IsPopup) return;
    countdownState.CounterTime += static_cast<float>(runtime().clock().delta_time());
    const float frames = static_cast<float>(countdown.Counter_Texture.size());
    if (countdownState.CounterTime < frames) {
        const auto frame = static_cast<std::size_t>(countdownState.CounterTime);
        host::Image* img = countdown.Counter_Image.get();
        // An empty entry leaves the previous picture up for its second.
        if (img && countdown.Counter_Texture[frame]) {
            img->sprite = countdown.Counter_Texture[frame];
            img->set_native_size();
        }
        return;
    }
    // With no frames at all the countdown ends at once.
    countdownState.CounterTime = 0;
    countdownState.Is_Counter = false;
    if (host::Image* img = countdown.Counter_Image.get()) img->object().set_active(false);
    if (host::Button* b = run.StartGame.get()) b->object().set_active(true);
    if (runtime().store().get_int(Keys::HowToPlay) == 0) Show(screens.Panel_Tutorial, true);
    // Raising the popup keeps the level's countdown and task check waiting while the Start button
    // is shown.
    Game_Manager::Instance(runtime()).IsPopup = true;
}
