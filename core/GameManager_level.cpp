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

void GameManager::Set_GamePlay() {
    SetFadeIn();
    playBGMusic();
    Set_Level();
    Start_Game();
}

void GameManager::Set_Level() {
    DisableObject(UI_Camera.get());
    EnableObject(Play_Environment.get());
    EnableObject_Delay(TouchPad.get());
    EnableObject_Delay(JoyStick.get());
    auto take_settings = [&](host::Object* level) {
        if (!level) return;
        if (auto* s = level->get_component<Level_Settings>())
            LevelSettings = host::Ref<Level_Settings>(s);
    };
    if (IsPlaySimple) {
        DisableObject(AllGamePlay_Levels);
        if (!AllGamePlay_Levels.empty() && MySelected_Level >= 0 &&
            MySelected_Level < static_cast<int>(AllGamePlay_Levels.size())) {
            host::Object* level =
                AllGamePlay_Levels[static_cast<std::size_t>(MySelected_Level)].get();
            EnableObject(level);
            take_settings(level);
            List_Today_Tasks.emplace_back(level);
        }
        curr_Day_No = MySelected_Level;
        ShowDay();
    } else {
        GetPerDaytaskCatagoriesData();
        DisableObject(List_All_Payable_Tasks);
        if (curr_Task_No >= 0 && curr_Task_No < static_cast<int>(List_Today_Tasks.size())) {
            host::Object* level = List_Today_Tasks[static_cast<std::size_t>(curr_Task_No)].get();
            EnableObject(level);
            take_settings(level);
        }
    }
    for (const auto& row : SubTaskList)
        if (Instruction_Script* r = row.get()) runtime().destroy(r->object());
    SubTaskList.clear();
    Level_Settings* level = LevelSettings.get();
    if (!level) return;
    SubTasks_To_Perform = level->TotalSubTasks;
    for (std::size_t i = 0; i < level->SubTaskList.size() && Instruction_Obj; ++i) {
        host::Object* row_obj = runtime().instantiate(*Instruction_Obj, taskList_Obj.get());
        auto* row = row_obj ? row_obj->get_component<Instruction_Script>() : nullptr;
        if (!row) continue;
        SubTaskList.emplace_back(row);
        row->Instruction = level->SubTaskList[i];
        // The row was created before it had its text: show the text it was given now.
        row->ShowInstruction();
        row_obj->set_name(level->SubTaskList[i]);
        row->_Instruction_ID = static_cast<int>(i);
    }
    if (host::Object* player = MyPlayer.get()) {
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

void GameManager::Start_Game() {
    Game_Manager::Instance(runtime()).IsPopup = false;
    if (host::Button* b = StartGame.get()) b->object().set_active(false);
    Show(Panel_Blocker, false);
    Show_Story();
    TimeMode();
    TaskMode();
    if (host::CollectControl* c = PlayerCollectControl.get()) {
        c->RemoveLeftWeapon();
        c->RemoveRightWeapon();
    }
    if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance(runtime()).get())
        ads->LevelStart_Event(curr_Task_No, curr_Day_No);
    GemCount = 0;
}

void GameManager::Show_Story() {
    if (Level_Settings* level = LevelSettings.get())
        if (host::Text* t = StoryText.get()) t->text = level->StoryText;
    Game_Manager::Instance(runtime()).IsPopup = true;
    Show(Panel_Story, true);
}

void GameManager::Story_Ok() {
    Game_Manager::Instance(runtime()).IsPopup = false;
    play_ClickSound();
    Show(Panel_Story, false);
    Show(Panel_Controls, true);
    Stop_Audio(Dance_Music.get());
    GlowOnce = false;
    invoke_later(&GameManager::SetObjectToGlow, 1);
}

void GameManager::SetObjectToGlow() {
    host::SettingsStore& store = runtime().store();
    if (store.get_int(Keys::Once_Hand_Okay) != 1 || store.get_int(Keys::Once_Touchpad) != 1 ||
        store.get_int(Keys::Once_Joystick) != 1 || GlowOnce)
        return;
    GlowOnce = true;
    if (Level_Settings* level = LevelSettings.get()) level->AddGlow();
}

namespace {

// The level check keeps a countdown's time in range; one set past it by code starts from the
// nearest end of the range, with an error line saying so.
float countdown_start(const host::Component& level, const char* field, float value, float max) {
    const auto kept = host::bounded_float(value, 0.0f, max);
    if (kept.clamped)
        level.runtime().log().error(level.object().path() + " [Level_Settings]: " + field + ": " +
                                    host::number_text(value) + " is outside 0 to " +
                                    host::number_text(max) + "; the countdown starts from " +
                                    host::number_text(kept.value));
    return kept.value;
}

}  // namespace

void GameManager::TimeMode() {
    Level_Settings* level = LevelSettings.get();
    if (!level) return;
    if (!level->is_TimeBased) {
        TimeBased = false;
        Show(TimeDown, false);
        return;
    }
    IsTimeOver = false;
    Show(TimeDown, true);
    seconds = countdown_start(*level, "Total_seconds", level->Total_seconds,
                              field_rules::kMaxCountdownSeconds);
    minutes = countdown_start(*level, "Total_minutes", level->Total_minutes,
                              field_rules::kMaxCountdownMinutes);
    TimeBased = true;
}

void GameManager::TaskMode() {
    Level_Settings* level = LevelSettings.get();
    if (!level) return;
    TaskBased = level->is_TaskBased;
    Show(TaskDown, TaskBased);
}

void GameManager::TimeDown_Calculation() {
    if (!TimeBased || IsTimeOver) return;
    host::Text* display = TimeDown_Display.get();
    if (seconds <= 0) {
        // A new minute starts at 59, and what fell below zero is dropped.
        seconds = 59;
        if (minutes >= 1) {
            minutes -= 1;
        } else {
            seconds = 0;
            minutes = 0;
            if (display)
                display->text = std::to_string(static_cast<int>(std::lround(minutes))) + ":0" +
                                std::to_string(static_cast<int>(std::lround(seconds)));
        }
    } else {
        seconds -= static_cast<float>(runtime().clock().delta_time());
        // The frame that takes the seconds below zero shows ":00" until the next minute starts.
        const float shown = seconds > 0 ? seconds : 0;
        if (display)
            display->text = two_digits(minutes, float_text(minutes)) + ":" +
                            two_digits(shown, whole_seconds_text(shown));
    }
    if (minutes <= 0 && seconds <= 30 && !IsOnce_HurryUp) {
        IsOnce_HurryUp = true;
        Show_Message(2);
    }
    if (minutes <= 0 && seconds <= 10 && !IsOnce_Alert) {
        IsOnce_Alert = true;
        if (runtime().store().get_int(Keys::Sound) == 0) Play_Audio(Alert_Sfx.get());
    }
    if (minutes <= 0 && seconds <= 0) {
        IsTimeOver = true;
        if (display) display->text = "00:00";
        Show_Message(0);
        StopAllAudio();
        GameOver(2);
    }
}

void GameManager::Task_Calculation() {
    Level_Settings* level = LevelSettings.get();
    if (!TaskBased || IsTaskComplete || !level || level->TotalSubTasks > 0) return;
    level->TotalSubTasks = 0;
    IsTaskComplete = true;
    StopAllAudio();
    LevelComplete(2);
}

void GameManager::Show_Message(int Index) {
    DisableObject(Msgs);
    if (Index >= 0 && Index < static_cast<int>(Msgs.size()))
        EnableObject(Msgs[static_cast<std::size_t>(Index)].get());
}

void GameManager::StartCounter() {
    Is_Counter = true;
    if (host::Image* img = Counter_Image.get()) img->object().set_active(true);
    Show(Panel_Blocker, true);
}

void GameManager::Counter() {
    if (!Is_Counter || Game_Manager::Instance(runtime()).IsPopup) return;
    CounterTime += static_cast<float>(runtime().clock().delta_time());
    const float frames = static_cast<float>(Counter_Texture.size());
    if (CounterTime < frames) {
        const auto frame = static_cast<std::size_t>(CounterTime);
        host::Image* img = Counter_Image.get();
        if (img && Counter_Texture[frame]) {
            img->sprite = Counter_Texture[frame];
            img->set_native_size();
        }
        return;
    }
    // With no frames at all the countdown ends at once.
    CounterTime = 0;
    Is_Counter = false;
    if (host::Image* img = Counter_Image.get()) img->object().set_active(false);
    if (host::Button* b = StartGame.get()) b->object().set_active(true);
    if (runtime().store().get_int(Keys::HowToPlay) == 0) Show(Panel_Tutorial, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
}
