#pragma once
// A small world for the game controller's tests, built in code: the menu's panels and overlays,
// the settings toggles with their pictures, the loading screen, a few sounds and stand-ins for the
// levels. A controller is wired to all of it before its creation runs, the way level data does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/progress_keys.hpp"
#include "host/host.hpp"

namespace core_test {

/// Numbered scenes with nothing in them, or with what `fill` builds, for loads without level files.
class BareScenes final : public host::SceneSource {
public:
    int count = 2;
    std::vector<int> built;
    /// Runs while scene n is built, after the previous scene is gone.
    std::function<void(host::Runtime&, int)> fill;

    [[nodiscard]] int scene_count() const override { return count; }
    [[nodiscard]] std::string scene_name(int number) const override {
        return "bare" + std::to_string(number);
    }
    bool prepare_scene(int /*number*/, host::Runtime& /*runtime*/) override { return true; }
    void build_scene(int number, host::Runtime& runtime) override {
        built.push_back(number);
        if (fill) fill(runtime, number);
    }
};

class ControllerWorld : public ::testing::Test {
protected:
    ControllerWorld() {
        rt.set_scene_source(&scenes);
        m_on = &rt.assets().add_sprite({"M_ON", "m_on.png", 96, 96});
        m_off = &rt.assets().add_sprite({"M_OFF", "m_off.png", 96, 96});
        s_on = &rt.assets().add_sprite({"S_ON", "s_on.png", 96, 96});
        s_off = &rt.assets().add_sprite({"S_OFF", "s_off.png", 96, 96});
        v_on = &rt.assets().add_sprite({"V_ON", "v_on.png", 96, 96});
        v_off = &rt.assets().add_sprite({"V_OFF", "v_off.png", 96, 96});
        glow = &rt.assets().add_material({"Glow", host::Color{1, 0.85f, 0.2f, 0}});

        canvas = &rt.create_object("Canvas");
        menu = &panel("Menu");
        stars = &rt.create_object("Stars", menu).add_component<host::Text>();
        stars->text = "-";
        level_selection = &panel("LevelSelection");
        gameplay = &panel("GamePlay");
        shop = &panel("Shop");
        settings = &panel("Settings");
        music_toggle = &toggle("Music", m_on);
        sound_toggle = &toggle("Sound", s_on);
        vibration_toggle = &toggle("Vibration", v_on);
        pause = &panel("Pause");
        exit = &panel("Exit");
        blocker = &panel("Blocker");
        game_complete = &panel("GameComplete");
        fade_in = &panel("FadeIn");
        fade_out = &panel("FadeOut");
        loading = &panel("Loading");
        percentage = &rt.create_object("Percentage", loading).add_component<host::Text>();
        percentage->text = "--";
        bar = &filled("Bar");
        ring = &filled("Ring");

        loading_camera = &rt.create_object("LoadingCamera");
        loading_camera->add_component<host::Camera>();
        loading_camera->set_active(false);

        host::Object& party = rt.create_object("Characters");
        for (const char* n : {"Mum", "Kid"})
            characters.emplace_back(&rt.create_object(n, &party));

        host::Object& level_root = rt.create_object("Levels");
        level_root.set_active(false);
        for (int i = 0; i < 16; ++i)
            levels.emplace_back(&rt.create_object("Level_" + std::to_string(i), &level_root));

        host::Object& audio = rt.create_object("Audio");
        auto sound = [&](const char* n) -> host::AudioSource& {
            auto& a = rt.create_object(n, &audio).add_component<host::AudioSource>();
            a.clip = std::string(n) + ".wav";
            return a;
        };
        click = &sound("Click");
        bg_music = &sound("Music");
        bg_music->loop = true;
        throw_sfx = &sound("Throw");
        pick_sfx = &sound("Pick");
        break_sfx = &sound("Break");
        complete_sfx = &sound("Complete");
    }

    /// A controller wired to the world, with `fields` applied before its creation runs.
    GameManager& controller(const std::function<void(GameManager&)>& fields = {},
                            const std::string& name = "GameManager") {
        host::Object& o = rt.create_object(name);
        o.set_active(false);  // creation waits for activation, so the fields are in place for it
        auto& gm = o.add_component<GameManager>();
        gm.screens.Panel_Menu = menu;
        gm.screens.Panel_LevelSelection = level_selection;
        gm.screens.Panel_GamePlay = gameplay;
        gm.screens.Panel_Shop = shop;
        gm.screens.Panel_Settings = settings;
        gm.screens.Panel_Pause = pause;
        gm.screens.Panel_Exit = exit;
        gm.screens.Panel_Blocker = blocker;
        gm.screens.Panel_GameComplete = game_complete;
        gm.screens.Panel_Loading_Overlay = loading;
        gm.screens.Panel_Loading_Camera = loading_camera;
        gm.screens.LevelCompleteCharacters = characters;
        gm.screens.FadeIn = fade_in;
        gm.screens.FadeOut = fade_out;
        gm.toggles.Music_Menu = music_toggle;
        gm.toggles.Sound_Menu = sound_toggle;
        gm.toggles.Vibtate_Menu = vibration_toggle;
        gm.toggles.M_ON = m_on;
        gm.toggles.M_OFF = m_off;
        gm.toggles.S_ON = s_on;
        gm.toggles.S_OFF = s_off;
        gm.toggles.V_ON = v_on;
        gm.toggles.V_OFF = v_off;
        gm.rewards.MyStars_Display = stars;
        gm.loading.loading_Percentage_Display = percentage;
        gm.loading.Loading_Bar = bar;
        gm.loading.Loading_Spin = ring;
        gm.audio.Click_Sfx = click;
        gm.audio.BG_Music = bg_music;
        gm.audio.Throw_Sfx = throw_sfx;
        gm.audio.Pick_Sfx = pick_sfx;
        gm.audio.Break_Sfx = break_sfx;
        gm.audio.Complete_Sfx = complete_sfx;
        gm.run.AllGamePlay_Levels = levels;
        if (fields) fields(gm);
        o.set_active(true);
        return gm;
    }

    /// Frames of a quarter second: exact in binary, so second boundaries fall on frames.
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i)
            rt.step(dt);
    }

    /// Keeps the world (not the controller) across scene loads, so tests can read it afterwards.
    void keep_world() {
        for (const char* root : {"Canvas", "LoadingCamera", "Characters", "Levels", "Audio"})
            rt.keep_across_loads(*rt.find(root));
    }

    [[nodiscard]] host::HeadlessAppServices& app() { return platform.app; }
    [[nodiscard]] const std::vector<int>& buzzes() { return platform.vibration.pulses; }
    [[nodiscard]] bool popup() const { return Game_Manager::Instance(rt).IsPopup; }
    [[nodiscard]] static bool shown(const host::Object* o) { return o->active_in_world(); }
    [[nodiscard]] static const host::Sprite* picture(const host::Button* b) {
        return b->image()->sprite;
    }

public:
    // The world; public so that tables of cases can name its members.
    BareScenes scenes;  // declared before the runtime, which may still point at it while it goes
    host::HeadlessPlatform platform;
    std::unique_ptr<host::Runtime> owner = app::make_game_runtime(platform.platform());
    host::Runtime& rt = *owner;

    host::Sprite *m_on, *m_off, *s_on, *s_off, *v_on, *v_off;
    host::Material* glow;
    host::Object *canvas, *menu, *level_selection, *gameplay, *shop, *settings, *pause, *exit,
        *blocker, *game_complete, *fade_in, *fade_out, *loading, *loading_camera;
    host::Button *music_toggle, *sound_toggle, *vibration_toggle;
    host::Text *stars, *percentage;
    host::Image *bar, *ring;
    host::AudioSource *click, *bg_music, *throw_sfx, *pick_sfx, *break_sfx, *complete_sfx;
    ObjectArray characters, levels;

private:
    host::Object& panel(const char* name) {
        host::Object& o = rt.create_object(name, canvas);
        o.set_active(false);
        return o;
    }
    host::Button& toggle(const char* name, host::Sprite* picture) {
        host::Object& o = rt.create_object(name, settings);
        o.add_component<host::Image>().sprite = picture;
        return o.add_component<host::Button>();
    }
    host::Image& filled(const char* name) {
        auto& im = rt.create_object(name, loading).add_component<host::Image>();
        im.filled = true;
        im.set_fill_amount(0.3f);
        return im;
    }
};

}  // namespace core_test
