#pragma once
// A small house for the tests of the day plan, the level run and the chore components, built in
// code: the four household members with 8, 5, 5 and 5 chore levels (each level holds three
// sub-tasks and a start marker, the way level data lays them out), the gameplay panels, the
// countdown, the messages, a few sounds, the task-list rows and a controller wired to all of it
// before its creation runs.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "chores/Instruction_Script.hpp"
#include "chores/Level_Settings.hpp"
#include "chores/SubTaskHandler.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/progress_keys.hpp"
#include "host/host.hpp"

namespace chore_test {

/// Numbered scenes with nothing in them: a load just replaces the scene.
class EmptyScenes final : public host::SceneSource {
public:
    std::vector<int> built;
    [[nodiscard]] int scene_count() const override { return 4; }
    [[nodiscard]] std::string scene_name(int number) const override {
        return "empty" + std::to_string(number);
    }
    bool prepare_scene(int /*number*/, host::Runtime& /*runtime*/) override { return true; }
    void build_scene(int number, host::Runtime& /*runtime*/) override { built.push_back(number); }
};

/// The task-list row: a row with its text and its tick mark, like the game's row template.
class RowTemplate final : public host::Template {
public:
    [[nodiscard]] const std::string& name() const override { return name_; }
    host::Object* instantiate(host::Runtime& rt, host::Object* parent) const override {
        host::Object* row = nullptr;
        {
            host::Runtime::HeldHooks held(rt);
            row = &rt.create_object("Row", parent);
            auto& script = row->add_component<Instruction_Script>();
            script._InstructionText = &rt.create_object("Text", row).add_component<host::Text>();
            script._InstrictionTick = &rt.create_object("Tick", row);
        }
        rt.activate(*row);
        return row;
    }

private:
    std::string name_ = "TaskRow";
};

inline constexpr std::array<const char*, 4> member_names = {"Mother", "Father", "Sister",
                                                            "Brother"};

class ChoreWorld : public ::testing::Test {
protected:
    ChoreWorld() {
        rt.set_scene_source(&scenes);
        glow = &rt.assets().add_material({"Glow", host::Color{1, 0.85f, 0.2f, 0}});
        for (int i = 0; i < 3; ++i)
            counter_frames.push_back(
                &rt.assets().add_sprite({"Count_" + std::to_string(3 - i), "c.png", 64, 64}));

        canvas = &rt.create_object("Canvas");
        hud = &rt.create_object("HUD", canvas);
        day_text = &rt.create_object("Day", hud).add_component<host::Text>();
        time_down = &panel("TimeDown", hud);
        time_text = &rt.create_object("Time", time_down).add_component<host::Text>();
        time_text->text = "00:59";
        task_down = &panel("TaskDown", hud);
        task_list = &rt.create_object("TaskList", hud);
        for (const char* n : {"TimeOver", "WellDone", "HurryUp"})
            msgs.emplace_back(&panel(n, hud));
        story = &panel("Story");
        story_text = &rt.create_object("StoryText", story).add_component<host::Text>();
        controls = &panel("Controls");
        tutorial = &panel("Tutorial");
        blocker = &panel("Blocker");
        level_complete = &panel("LevelComplete");
        level_failed = &panel("LevelFailed");
        level_draw = &panel("LevelDraw");
        game_complete = &panel("GameComplete");
        day_complete = &panel("DayComplete");
        loading = &panel("Loading");
        star1 = &panel("Star1");
        star2 = &panel("Star2");
        star3 = &panel("Star3");
        previous_time = &rt.create_object("PreviousTime", canvas).add_component<host::Text>();
        current_time = &rt.create_object("CurrentTime", canvas).add_component<host::Text>();
        total_time = &rt.create_object("TotalTime", canvas).add_component<host::Text>();
        host::Object& counter = panel("Counter");
        counter_image = &counter.add_component<host::Image>();
        host::Object& start = panel("StartGame");
        start.add_component<host::Image>();
        start_button = &start.add_component<host::Button>();
        host::Object& party = rt.create_object("Characters");
        for (const char* n : {"Kid", "Father", "Mother", "Sister", "Brother"})
            characters.emplace_back(&panel(n, &party));
        ui_camera = &panel("UICamera");
        joystick = &rt.create_object("JoyStick", canvas);
        touchpad = &rt.create_object("TouchPad", canvas);

        host::Object& audio = rt.create_object("Audio");
        auto sound = [&](const char* n) -> host::AudioSource& {
            return rt.create_object(n, &audio).add_component<host::AudioSource>();
        };
        complete_sfx = &sound("Complete");
        alert_sfx = &sound("Alert");
        fail_sfx = &sound("Fail");
        bg_music = &sound("Music");
        dance_music = &sound("Dance");

        house = &rt.create_object("House");
        const std::array<int, 4> counts = {8, 5, 5, 5};
        for (std::size_t c = 0; c < 4; ++c) {
            category[c] = &rt.create_object(member_names[c], house);
            for (int k = 0; k < counts[c]; ++k)
                chores[c].emplace_back(&chore_level(
                    *category[c], std::string(member_names[c]) + "_" + std::to_string(k)));
        }
    }

    /// A chore level, inactive like every level in data: its settings, three sub-tasks named
    /// "<level>: task k" under child 0 and a start marker as child 1.
    host::Object& chore_level(host::Object& parent, const std::string& name, int subtasks = 3) {
        host::Object& level = rt.create_object(name, &parent);
        level.set_active(false);
        auto& settings = level.add_component<Level_Settings>();
        settings.StoryText = "Story of " + name;
        host::Object& tasks = rt.create_object("Tasks", &level);
        for (int k = 0; k < subtasks; ++k)
            rt.create_object("SubTask_" + std::to_string(k), &tasks)
                .add_component<SubTaskHandler>()
                .SubTaskText = name + ": task " + std::to_string(k);
        rt.create_object("Start", &level).transform().set_local_position({1, 0, 2});
        return level;
    }

    /// The controller, wired to the world, with `fields` applied before its creation runs. By
    /// default it is the gameplay scene's controller, with the house's members as categories and
    /// no prepared plan; the day starts at the first frame.
    GameManager& controller(const std::function<void(GameManager&)>& fields = {}) {
        host::Object& o = rt.create_object("GameManager");
        o.set_active(false);
        auto& gm = o.add_component<GameManager>();
        gm.screens.IsGamePlay = true;
        gm.screens.Panel_GamePlay = hud;
        gm.screens.Panel_Blocker = blocker;
        gm.screens.Panel_GameComplete = game_complete;
        gm.screens.Panel_Loading_Overlay = loading;
        gm.screens.LevelCompleteCharacters = characters;
        gm.audio.Complete_Sfx = complete_sfx;
        gm.audio.Alert_Sfx = alert_sfx;
        gm.audio.Fail_Sfx = fail_sfx;
        gm.audio.BG_Music = bg_music;
        gm.audio.Dance_Music = dance_music;
        gm.highlight.GlowMaterial = glow;
        for (std::size_t c = 0; c < 4; ++c)
            gm.plan.CatagoryList.emplace_back(category[c]);
        ObjectList* lists[] = {&gm.plan.MotherRelatedTaskList, &gm.plan.FatherRelatedTaskList,
                               &gm.plan.SisterRelatedTaskList, &gm.plan.BrotherRelatedTaskList};
        for (std::size_t c = 0; c < 4; ++c)
            for (host::Object* level : chores[c])
                lists[c]->emplace_back(level);
        gm.plan.DayCountDisplay_Gameplay = day_text;
        gm.screens.Panel_LevelComplete = level_complete;
        gm.screens.Panel_DayComplete = day_complete;
        gm.playWorld.UI_Camera = ui_camera;
        gm.playWorld.JoyStick = joystick;
        gm.playWorld.TouchPad = touchpad;
        gm.playWorld.Play_Environment = house;
        gm.run.taskList_Obj = task_list;
        gm.run.Instruction_Obj = &rows;
        gm.run.StartGame = start_button;
        gm.screens.Panel_Story = story;
        gm.run.StoryText = story_text;
        gm.screens.Panel_Controls = controls;
        gm.screens.Panel_Tutorial = tutorial;
        gm.screens.Panel_LevelFailed = level_failed;
        gm.screens.Panel_LevelDraw = level_draw;
        gm.countdown.TimeDown = time_down;
        gm.countdown.TimeDown_Display = time_text;
        gm.run.TaskDown = task_down;
        gm.run.Msgs = msgs;
        gm.countdown.Counter_Image = counter_image;
        gm.countdown.Counter_Texture = counter_frames;
        gm.stars.star1 = star1;
        gm.stars.star2 = star2;
        gm.stars.star3 = star3;
        gm.stars.PreviousTime = previous_time;
        gm.stars.CurrentTime = current_time;
        gm.stars.TotalTime = total_time;
        if (fields) fields(gm);
        o.set_active(true);
        return gm;
    }

    /// The controller of a day: the first frame starts the chore, then the story is confirmed.
    GameManager& play(const std::function<void(GameManager&)>& fields = {}) {
        GameManager& gm = controller(fields);
        rt.step(0.02);
        gm.Story_Ok();
        return gm;
    }

    /// Frames of 0.02 s (one physics step each).
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(0.02);
    }
    void seconds(double s) { frames(static_cast<int>(s / 0.02 + 0.5)); }

    [[nodiscard]] static bool shown(const host::Object* o) { return o && o->active_in_world(); }
    [[nodiscard]] static bool shown(const host::Ref<host::Object>& o) { return shown(o.get()); }
    [[nodiscard]] const std::vector<int>& buzzes() { return platform.vibration.pulses; }
    [[nodiscard]] int errors() const {
        int n = 0;
        for (const auto& l : owner->log().lines())
            n += l.level == host::LogLevel::error;
        return n;
    }
    /// The rows of the on-screen task list, in order.
    [[nodiscard]] std::vector<Instruction_Script*> task_rows() const {
        std::vector<Instruction_Script*> out;
        task_list->get_components_in_children(out, true);
        return out;
    }
    /// Store key that holds an int.
    [[nodiscard]] int stored(std::string_view key, int def = -99) const {
        return owner->store().get_int(key, def);
    }

    host::Object* chore(std::size_t member, std::size_t k) const { return chores[member][k]; }
    Level_Settings& settings(std::size_t member, std::size_t k) const {
        return *chore(member, k)->get_component<Level_Settings>();
    }

public:
    EmptyScenes scenes;  // declared before the runtime, which may still point at them while it goes
    RowTemplate rows;
    host::HeadlessPlatform platform;
    std::unique_ptr<host::Runtime> owner = app::make_game_runtime(platform.platform());
    host::Runtime& rt = *owner;

    host::Material* glow;
    std::vector<host::Sprite*> counter_frames;
    host::Object *canvas, *hud, *time_down, *task_down, *task_list, *story, *controls, *tutorial,
        *blocker, *level_complete, *level_failed, *level_draw, *game_complete, *day_complete,
        *loading, *star1, *star2, *star3, *ui_camera, *joystick, *touchpad, *house;
    host::Text *day_text, *time_text, *story_text, *previous_time, *current_time, *total_time;
    host::Image* counter_image;
    host::Button* start_button;
    host::AudioSource *complete_sfx, *alert_sfx, *fail_sfx, *bg_music, *dance_music;
    ObjectArray msgs, characters;
    std::array<host::Object*, 4> category{};
    std::array<std::vector<host::Object*>, 4> chores;

private:
    host::Object& panel(const char* name, host::Object* parent = nullptr) {
        host::Object& o = rt.create_object(name, parent ? parent : canvas);
        o.set_active(false);
        return o;
    }
};

}  // namespace chore_test
