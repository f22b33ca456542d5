// The game controller in a small world built in code: its creation and start step, the player's
// music, sound and vibration settings, the overlays, the screen flags, the world-object helpers,
// the highlight pulse and the store links. Scene loading is in core_game_manager_loading_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/core_controller_world.hpp"

namespace {

using core_test::ControllerWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- creation ----

class ControllerCreation : public ControllerWorld {};

TEST_F(ControllerCreation, SetsUpThePlatformAndClearsThePopupGate) {
    // This and the settings below are the opposite of what creation should leave, so each check
    // proves a change.
    rt.clock().set_time_scale(0.5);
    rt.set_listener_volume(0.2f);
    rt.input().set_multi_touch(false);
    Game_Manager::Instance(rt).IsPopup = true;

    // No frame runs between this and the checks: the setup belongs to creation, not to the start
    // step.
    GameManager& gm = controller();

    EXPECT_EQ(GameManager::Instance(rt).get(), &gm);
    EXPECT_DOUBLE_EQ(rt.clock().time_scale(), 1.0);
    EXPECT_TRUE(app().keep_awake);
    EXPECT_FALSE(popup());
    EXPECT_TRUE(rt.input().multi_touch());
    EXPECT_FLOAT_EQ(rt.listener_volume(), 1.0f);
}

TEST_F(ControllerCreation, ASecondControllerRemovesItselfAndTheFirstStaysInstance) {
    GameManager& first = controller();
    frames(1);
    // Puts back a stopped clock and a raised gate, so that the second controller's own creation is
    // what changes them.
    rt.clock().set_time_scale(0);
    Game_Manager::Instance(rt).IsPopup = true;

    // The empty braces stand for no field changes. Creation runs to its end even though this
    // controller gives way to the first.
    controller({}, "Second");
    // The rest of its creation still ran.
    EXPECT_DOUBLE_EQ(rt.clock().time_scale(), 1.0);
    EXPECT_FALSE(popup());
    EXPECT_NE(rt.find("Second"), nullptr) << "removed at the end of the frame, not at once";
    EXPECT_EQ(GameManager::Instance(rt).get(), &first);

    // Removal is carried out at the end of the frame, so one frame is enough for the second object
    // to go.
    frames(1);
    EXPECT_EQ(rt.find("Second"), nullptr);
    EXPECT_EQ(GameManager::Instance(rt).get(), &first);

    // Destroys the controller that Instance points to. No other takes its place, as the second one
    // is already gone.
    rt.destroy(first.object());
    frames(1);
    EXPECT_FALSE(GameManager::Instance(rt)) << "a destroyed controller leaves Instance empty";
}

// The selected level as stored, and the numbers derived from it.
struct LevelCase {
    const char* name;
    int stored_level;  // -1: absent
    bool endless;
    int stored_display;  // -1: absent
    // The upcoming number is the level plus one. The display number is the same, except in endless
    // mode, where it is the stored number, or 0 if none is stored.
    int level, upcoming, display;
    // Whether creation logs "grater", the line that goes with a reset of a level above fifteen.
    bool grater;
};
std::ostream& operator<<(std::ostream& os, const LevelCase& c) {
    return os << c.name;
}

class ControllerStoredLevel : public ControllerWorld,
                              public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ControllerStoredLevel, ReadsTheLevelAndResetsOneAboveFifteen) {
    const LevelCase& c = GetParam();
    // A negative value leaves the key unset, since an absent key and a stored 0 are separate
    // cases.
    if (c.stored_level >= 0) rt.store().set_int(Keys::MySelected_Level, c.stored_level);
    if (c.stored_display >= 0) rt.store().set_int(Keys::LevelDisplayNo, c.stored_display);

    GameManager& gm = controller([&](GameManager& g) {
        // No case expects 7, so a controller that kept the field instead of reading the store
        // would fail in each of them.
        g.progress.MySelected_Level = 7;  // only TestMode writes the field to the store
        g.modes.Endless = c.endless;
    });

    EXPECT_EQ(gm.progress.MySelected_Level, c.level);
    EXPECT_EQ(gm.progress.Upcominglevel, c.upcoming);
    EXPECT_EQ(gm.progress.LevelDisplayNo, c.display);
    EXPECT_EQ(rt.log().contains("grater"), c.grater);
    if (c.grater) {
        // The default of -1 tells a written 0 from a key that was never written.
        EXPECT_EQ(rt.store().get_int(Keys::MySelected_Level, -1), 0) << "the reset is written back";
    } else if (c.stored_level >= 0) {
        EXPECT_EQ(rt.store().get_int(Keys::MySelected_Level), c.stored_level);
    }
}

// Fifteen is the last level kept and gives 16 for both derived numbers; sixteen becomes level 0,
// with 1 for both. In endless mode the reset touches the level alone: a stored 16 with display
// number 31 ends as 0, 1 and 31.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerStoredLevel,
    ::testing::Values(LevelCase{"Absent", -1, false, -1, 0, 1, 1, false},
                      LevelCase{"FifteenKept", 15, false, -1, 15, 16, 16, false},
                      LevelCase{"SixteenReset", 16, false, -1, 0, 1, 1, true},
                      LevelCase{"FarAboveReset", 250, false, -1, 0, 1, 1, true},
                      LevelCase{"EndlessShowsStoredNumber", 4, true, 31, 4, 5, 31, false},
                      LevelCase{"EndlessWithoutStoredNumber", 4, true, -1, 4, 5, 0, false},
                      LevelCase{"NotEndlessIgnoresStoredNumber", 4, false, 31, 4, 5, 5, false},
                      LevelCase{"EndlessResetKeepsStoredNumber", 16, true, 31, 0, 1, 31, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerCreation, StoredValuesOfTheWrongKindReadAsAbsent) {
    // The store keeps the kind of each value. Read as a number, 16 would set off the reset, so its
    // absence from the log shows that the float was not converted.
    rt.store().set_float(Keys::MySelected_Level, 16.0f);
    rt.store().set_float(Keys::LevelDisplayNo, 9.0f);
    rt.store().set_float(Keys::MyBalance, 500.0f);
    rt.store().set_float(Keys::MyStars, 5.0f);
    rt.store().set_float(Keys::Music, 1.0f);
    rt.store().set_float(Keys::Sound, 1.0f);
    rt.store().set_float(Keys::Vibration, 1.0f);

    // Endless mode takes the display number from the store; otherwise it would be derived from the
    // level and the float under its key would go untested.
    GameManager& gm = controller([](GameManager& g) { g.modes.Endless = true; });
    frames(1);

    EXPECT_EQ(gm.progress.MySelected_Level, 0);
    EXPECT_FALSE(rt.log().contains("grater")) << "a float 16 is no level at all";
    EXPECT_EQ(gm.progress.LevelDisplayNo, 0);
    // A converted float would have logged "MyBalance500", which does not contain this text.
    EXPECT_TRUE(rt.log().contains("MyBalance0"));
    EXPECT_EQ(stars->text, "0");
    // For these three keys 0 means on and 1 means off, and an absent key counts as on. A float 1
    // taken as a number would have switched them off.
    EXPECT_TRUE(bg_music->is_playing()) << "a float under Music reads as on";
    gm.play_ClickSound();
    EXPECT_EQ(click->plays(), 1) << "a float under Sound reads as on";
    EXPECT_THAT(buzzes(), ElementsAre(30)) << "a float under Vibration reads as on";
    gm.play_Throw();
    EXPECT_TRUE(throw_sfx->is_playing());
}

TEST_F(ControllerCreation, TestModeSeedsTheStoreFromTheFields) {
    // These keys get a value other than 0, so that the zeros found later must have been written by
    // test mode.
    for (auto key : {Keys::Start_Index_of_All_Payable_Tasks_List, Keys::curr_Day_No,
                     Keys::Once_Hand_Okay, Keys::Once_Touchpad, Keys::Once_Joystick})
        rt.store().set_int(key, 6);
    rt.store().set_int(Keys::MySelected_Level, 9);
    // A control: test mode is not supposed to touch this key.
    rt.store().set_int(Keys::MyStars, 4);

    GameManager& gm = controller([](GameManager& g) {
        g.modes.TestMode = true;
        g.progress.MySelected_Level = 3;
        g.progress.MyBalance = 250;
    });
    frames(1);

    // The field's 3 replaces the stored 9, and the level is then taken from there, which gives 4
    // as the upcoming level.
    EXPECT_EQ(rt.store().get_int(Keys::MySelected_Level), 3);
    EXPECT_EQ(gm.progress.MySelected_Level, 3);
    EXPECT_EQ(gm.progress.Upcominglevel, 4);
    EXPECT_EQ(rt.store().get_int(Keys::MyBalance), 250);
    EXPECT_TRUE(rt.log().contains("MyBalance250"));
    for (auto key : {Keys::Start_Index_of_All_Payable_Tasks_List, Keys::curr_Day_No,
                     Keys::Once_Hand_Okay, Keys::Once_Touchpad, Keys::Once_Joystick})
        EXPECT_EQ(rt.store().get_int(key, -1), 0) << key;
    EXPECT_EQ(rt.store().get_int(Keys::MyStars), 4) << "other keys are left alone";
}

TEST_F(ControllerCreation, TestModeLevelAboveFifteenIsResetToo) {
    GameManager& gm = controller([](GameManager& g) {
        g.modes.TestMode = true;
        // The seed passes through the same limit as a stored level: 20 is above fifteen, so both
        // the field and the store end at 0.
        g.progress.MySelected_Level = 20;
    });
    EXPECT_TRUE(rt.log().contains("grater"));
    EXPECT_EQ(gm.progress.MySelected_Level, 0);
    EXPECT_EQ(rt.store().get_int(Keys::MySelected_Level, -1), 0);
}

TEST_F(ControllerCreation, ResetPrefsAtCreationDeletesEveryKeyAfterTheTestModeSeeds) {
    rt.store().set_int(Keys::MySelected_Level, 5);
    rt.store().set_int(Keys::Music, 1);
    // A float under a key built from a number, to show that the reset covers more than the fixed
    // integer keys.
    rt.store().set_float(Keys::Seconds(2), 12.5f);

    GameManager& gm = controller([](GameManager& g) {
        g.modes.TestMode = true;
        g.progress.MySelected_Level = 3;
        // Shows the order of steps in creation: test mode first writes 3, the reset then deletes
        // it, and the level is read last and comes out as 0. With the first two swapped the store
        // would still hold the seeds.
        g.modes.ReSet_Prefs = true;
    });

    EXPECT_FALSE(gm.modes.ReSet_Prefs) << "it clears itself";
    EXPECT_THAT(rt.store().entries(), IsEmpty());
    EXPECT_EQ(gm.progress.MySelected_Level, 0);
    frames(1);
    EXPECT_TRUE(bg_music->is_playing()) << "music is on again once its key is gone";
}

TEST_F(ControllerCreation, ResetPrefsSetDuringPlayDeletesEveryKeyOnce) {
    GameManager& gm = controller();
    frames(1);
    rt.store().set_int(Keys::MyStars, 8);
    rt.store().set_int(Keys::Sound, 1);

    // Setting the flag does nothing by itself; the controller acts on it in its next frame, and
    // the star counter is refreshed after that in the same frame.
    gm.modes.ReSet_Prefs = true;
    frames(1);
    EXPECT_FALSE(gm.modes.ReSet_Prefs);
    EXPECT_THAT(rt.store().entries(), IsEmpty());
    EXPECT_EQ(stars->text, "0") << "the star counter reads the store after the reset";

    rt.store().set_int(Keys::MyStars, 2);
    // Two frames with the flag down: a reset that repeated itself would delete the new star count.
    frames(2);
    EXPECT_EQ(rt.store().get_int(Keys::MyStars), 2) << "keys written later are kept";
    EXPECT_EQ(stars->text, "2");
}

// ---- start step ----

// One screen flag set in the level data, and what the start step shows and hides for it.
struct ScreenCase {
    const char* name;
    // Pointers to members let a case name a flag or a world object before any world exists; each
    // test applies them to its own fixture with ->* or to the flags with .*
    bool GameManager::Screens::*flag;
    host::Object* ControllerWorld::*opens;  // null: none
    host::Object* ControllerWorld::*hides;  // null: none
    std::optional<bool> popup;  // none: left to the level run (gameplay opens the day's story)
    int clicks;
};
std::ostream& operator<<(std::ostream& os, const ScreenCase& c) {
    return os << c.name;
}

class ControllerStartScreen : public ControllerWorld,
                              public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ControllerStartScreen, OpensTheScreenOfItsFlag) {
    const ScreenCase& c = GetParam();
    // The menu starts in the state opposite to the expected one: hidden when its own flag is
    // tested, shown for the rest. Gameplay starts shown, so that opening the menu has something to
    // hide.
    menu->set_active(c.flag != &GameManager::Screens::IsMenu);
    gameplay->set_active(true);
    GameManager& gm = controller([&](GameManager& g) { g.screens.*c.flag = true; });
    frames(1);

    EXPECT_TRUE(gm.screens.*c.flag);
    // Exactly one of the four flags may be up after the start step, the one the case raised.
    for (bool GameManager::Screens::*f :
         {&GameManager::Screens::IsMenu, &GameManager::Screens::IsLevelSelection,
          &GameManager::Screens::IsGamePlay, &GameManager::Screens::IsShop})
        if (f != c.flag) {
            EXPECT_FALSE(gm.screens.*f);
        }
    // A null member pointer means that the case makes no claim about an object; applying it to the
    // fixture would be undefined.
    if (c.opens) {
        EXPECT_TRUE(shown(this->*c.opens));
    }
    if (c.hides) {
        EXPECT_FALSE(shown(this->*c.hides));
    }
    // An empty optional skips the check, which is not the same as expecting false.
    if (c.popup) {
        EXPECT_EQ(popup(), *c.popup);
    }
    EXPECT_EQ(click->plays(), c.clicks);
}

// The shop is the one case that raises the popup gate and gives a click at the start.
INSTANTIATE_TEST_SUITE_P(
    Flags, ControllerStartScreen,
    ::testing::Values(ScreenCase{"Menu", &GameManager::Screens::IsMenu, &ControllerWorld::menu,
                                 &ControllerWorld::gameplay, false, 0},
                      ScreenCase{"LevelSelection", &GameManager::Screens::IsLevelSelection,
                                 &ControllerWorld::level_selection, nullptr, false, 0},
                      ScreenCase{"Shop", &GameManager::Screens::IsShop, &ControllerWorld::shop,
                                 nullptr, true, 1},
                      ScreenCase{"GamePlay", &GameManager::Screens::IsGamePlay, nullptr,
                                 &ControllerWorld::menu, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerStartScreen, GamePlayHidesTheMenuNowAndTheLoadingScreenASecondLater) {
    // Shown by hand, so that the start step has a menu and a loading screen to take away.
    menu->set_active(true);
    loading->set_active(true);
    loading_camera->set_active(true);
    controller([](GameManager& g) { g.screens.IsGamePlay = true; });
    frames(1);
    EXPECT_FALSE(shown(menu));
    EXPECT_TRUE(shown(loading));
    // The start step ran in the first frame. Three more frames are 0.75 s, and the fourth
    // completes the second after which screen and camera go together.
    frames(3);
    EXPECT_TRUE(shown(loading)) << "0.75 s after the start";
    frames(1);
    EXPECT_FALSE(shown(loading));
    EXPECT_FALSE(shown(loading_camera));
}

TEST_F(ControllerStartScreen, OneSceneOpensTheMainMenuWhateverFlagsAreSet) {
    GameManager& gm = controller([](GameManager& g) {
        g.modes.IsOneScene = true;
        // Three competing flags are raised but not IsMenu; the one-scene mode has to override them
        // and raise the menu's own.
        g.screens.IsLevelSelection = g.screens.IsGamePlay = g.screens.IsShop = true;
    });
    frames(1);

    EXPECT_FALSE(gm.modes.IsOneScene) << "cleared once used";
    EXPECT_TRUE(gm.screens.IsMenu);
    EXPECT_FALSE(gm.screens.IsLevelSelection);
    EXPECT_FALSE(gm.screens.IsGamePlay);
    EXPECT_FALSE(gm.screens.IsShop);
    EXPECT_TRUE(shown(menu));
    EXPECT_FALSE(shown(shop));
    EXPECT_FALSE(shown(level_selection));
    // Opening the shop would have left the gate up and played a click, so these two checks show
    // that its flag was dropped before being acted on.
    EXPECT_FALSE(popup()) << "the shop never opened";
    EXPECT_EQ(click->plays(), 0);
}

TEST_F(ControllerStartScreen, StartPlaysTheMusicAndShowsTheBalance) {
    rt.store().set_int(Keys::MyBalance, 40);
    controller();
    // Creating the controller starts no music; the first frame, with the start step, does.
    EXPECT_FALSE(bg_music->is_playing()) << "not before the start step";
    frames(1);
    EXPECT_TRUE(bg_music->is_playing());
    EXPECT_TRUE(rt.log().contains("MyBalance40"));
}

// ---- the player's settings ----

// Stored settings (0 on, 1 off) and what each kind of sound does with them.
struct AudioCase {
    const char* name;
    int music, sound, vibration;
    // What each case expects after the calls below: the music, the click, the buzz that comes with
    // it, and the effects.
    bool music_plays, click_plays, buzzes, effects_play;
};
std::ostream& operator<<(std::ostream& os, const AudioCase& c) {
    return os << c.name;
}

class ControllerAudioSettings : public ControllerWorld,
                                public ::testing::WithParamInterface<AudioCase> {};

TEST_P(ControllerAudioSettings, EffectsFollowMusicAndClicksFollowSound) {
    const AudioCase& c = GetParam();
    // Stored before creation, so that the start step already finds them when it decides about the
    // music.
    rt.store().set_int(Keys::Music, c.music);
    rt.store().set_int(Keys::Sound, c.sound);
    rt.store().set_int(Keys::Vibration, c.vibration);
    GameManager& gm = controller();
    frames(1);
    EXPECT_EQ(bg_music->is_playing(), c.music_plays);

    // One call gives both the click and the buzz, yet each obeys its own key: with sound off it
    // still buzzes for 30, with vibration off it still clicks.
    gm.play_ClickSound();
    EXPECT_EQ(click->is_playing(), c.click_plays);
    EXPECT_EQ(buzzes(), c.buzzes ? std::vector<int>{30} : std::vector<int>{});

    gm.play_Throw();
    gm.play_Pick();
    gm.play_Break();
    gm.Play_Audio(complete_sfx);
    // A null source has to be accepted and do nothing, whatever the settings.
    gm.Play_Audio(nullptr);
    // The four effects reach their sources by different methods but share the music setting; the
    // clip in the message tells which one differs.
    for (host::AudioSource* a : {throw_sfx, pick_sfx, break_sfx, complete_sfx})
        EXPECT_EQ(a->is_playing(), c.effects_play) << a->clip;
}

// MusicOff silences the effects and leaves the click, SoundOff does the reverse.
INSTANTIATE_TEST_SUITE_P(
    Settings, ControllerAudioSettings,
    ::testing::Values(AudioCase{"AllOn", 0, 0, 0, true, true, true, true},
                      AudioCase{"MusicOff", 1, 0, 0, false, true, true, false},
                      AudioCase{"SoundOff", 0, 1, 0, true, false, true, true},
                      AudioCase{"VibrationOff", 0, 0, 1, true, true, false, true},
                      AudioCase{"AllOff", 1, 1, 1, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings toggle pressed twice (on to off, off to on): its key, its picture, and the click and
// buzz each press gives, which follow the settings as they were before the press.
struct ToggleCase {
    const char* name;
    void (GameManager::*press)();
    std::string_view key;
    host::Button* ControllerWorld::*button;
    host::Sprite* ControllerWorld::*on;
    host::Sprite* ControllerWorld::*off;
    // Running totals of clicks, not clicks per press; the buzz totals below work the same way.
    int clicks_after_first, clicks_after_second;
    std::size_t buzzes_after_first, buzzes_after_second;
};
std::ostream& operator<<(std::ostream& os, const ToggleCase& c) {
    return os << c.name;
}

class ControllerToggle : public ControllerWorld,
                         public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ControllerToggle, FlipsItsKeyAndPictureAndGivesFeedbackWithTheOldSetting) {
    const ToggleCase& c = GetParam();
    GameManager& gm = controller();
    frames(1);

    (gm.*c.press)();
    // The key is absent at first and counts as on, so the first press stores 1 for off. The
    // default of -1 would expose a press that wrote nothing.
    EXPECT_EQ(rt.store().get_int(c.key, -1), 1);
    EXPECT_EQ(picture(this->*c.button), this->*c.off);
    // plays() counts how often the source was started, so a click that is cut off straight away
    // still counts.
    EXPECT_EQ(click->plays(), c.clicks_after_first);
    EXPECT_EQ(buzzes().size(), c.buzzes_after_first);

    (gm.*c.press)();
    EXPECT_EQ(rt.store().get_int(c.key, -1), 0);
    EXPECT_EQ(picture(this->*c.button), this->*c.on);
    EXPECT_EQ(click->plays(), c.clicks_after_second);
    EXPECT_EQ(buzzes().size(), c.buzzes_after_second);
}

// Sound clicks on the first press, being still on, and stays silent on the second, hence 1 and 1.
// Vibration does the same with its buzz. Music changes neither, so its totals run 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Toggles, ControllerToggle,
    ::testing::Values(ToggleCase{"Music", &GameManager::MusicHandler, Keys::Music,
                                 &ControllerWorld::music_toggle, &ControllerWorld::m_on,
                                 &ControllerWorld::m_off, 1, 2, 1, 2},
                      ToggleCase{"Sound", &GameManager::SoundHandler, Keys::Sound,
                                 &ControllerWorld::sound_toggle, &ControllerWorld::s_on,
                                 &ControllerWorld::s_off, 1, 1, 1, 2},
                      ToggleCase{"Vibration", &GameManager::VibrationHandler, Keys::Vibration,
                                 &ControllerWorld::vibration_toggle, &ControllerWorld::v_on,
                                 &ControllerWorld::v_off, 1, 2, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class ControllerSettings : public ControllerWorld {};

TEST_F(ControllerSettings, MusicOffSilencesEverySoundAndLaterEffectsButNotClicks) {
    GameManager& gm = controller();
    frames(1);
    gm.play_Throw();
    ASSERT_TRUE(bg_music->is_playing());
    ASSERT_TRUE(throw_sfx->is_playing());

    // The click comes before the stop, so switching the music off cuts it short. The pause works
    // in the other order and its click is heard.
    gm.MusicHandler();
    EXPECT_FALSE(bg_music->is_playing());
    EXPECT_FALSE(throw_sfx->is_playing()) << "music off stops every audio source";
    EXPECT_FALSE(click->is_playing()) << "even the toggle's own click";

    // Effects asked for later must not start either: they look at the stored setting at the moment
    // of the call.
    gm.play_Pick();
    gm.Play_Audio(complete_sfx);
    EXPECT_FALSE(pick_sfx->is_playing());
    EXPECT_FALSE(complete_sfx->is_playing());
    gm.play_ClickSound();
    EXPECT_TRUE(click->is_playing()) << "sound is still on";

    gm.MusicHandler();
    EXPECT_TRUE(bg_music->is_playing()) << "music on starts the music again";
}

TEST_F(ControllerSettings, SoundOffWithMusicOnSilencesClicksButPlaysEffects) {
    GameManager& gm = controller();
    frames(1);
    gm.SoundHandler();
    // The press that turned sound off still clicked under the old setting. Stopping that click
    // makes sure that a playing source below would be a new one.
    click->stop();

    // Neither opening the panel nor asking for a click may start the source now.
    gm.Setting();
    gm.play_ClickSound();
    EXPECT_FALSE(click->is_playing());
    gm.play_Break();
    EXPECT_TRUE(break_sfx->is_playing());
    EXPECT_TRUE(bg_music->is_playing());
}

TEST_F(ControllerSettings, SettingsStatusShowsTheStoredSettings) {
    GameManager& gm = controller();
    // Written straight to the store, bypassing the toggles, so the pictures can come from nowhere
    // but a fresh reading. Sound has no key and shows as on.
    rt.store().set_int(Keys::Music, 1);
    rt.store().set_int(Keys::Vibration, 1);
    gm.SettingsStatus();
    EXPECT_EQ(picture(music_toggle), m_off);
    EXPECT_EQ(picture(sound_toggle), s_on);
    EXPECT_EQ(picture(vibration_toggle), v_off);

    gm.toggles.Music_Menu = nullptr;  // a scene without toggles
    // The setting is on again, so an update that still reached the button would swap its picture;
    // m_off shows that the button was left alone and the call got through without it.
    rt.store().set_int(Keys::Music, 0);
    gm.SettingsStatus();
    EXPECT_EQ(picture(music_toggle), m_off);
}

struct DebugCase {
    const char* name;
    bool debug;
    // The lines starting with "Music" that two presses should log, in order: first off, then on.
    std::vector<std::string> lines;
};
std::ostream& operator<<(std::ostream& os, const DebugCase& c) {
    return os << c.name;
}

class ControllerToggleLog : public ControllerWorld,
                            public ::testing::WithParamInterface<DebugCase> {};

TEST_P(ControllerToggleLog, MusicToggleIsLoggedOnlyInDebug) {
    GameManager& gm = controller([&](GameManager& g) { g.modes.Debug = GetParam().debug; });
    frames(1);
    // Drops the lines from creation and the start step, leaving those that the presses cause.
    rt.log().clear();
    gm.MusicHandler();
    gm.MusicHandler();
    std::vector<std::string> music_lines;
    // rfind with start position 0 matches at the beginning of the line and nowhere else, so a line
    // that mentions music further on is not counted.
    for (const auto& l : rt.log().lines())
        if (l.text.rfind("Music", 0) == 0) music_lines.push_back(l.text);
    EXPECT_EQ(music_lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Modes, ControllerToggleLog,
                         ::testing::Values(DebugCase{"Debug", true, {"Music Off", "Music On"}},
                                           DebugCase{"Release", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- overlays ----

class ControllerOverlays : public ControllerWorld {};

struct SettingSceneCase {
    const char* name;
    int scene;
    // Whether the blocker comes up with the panel; of the two scenes tested, it does so in scene
    // 1.
    bool blocker;
};
std::ostream& operator<<(std::ostream& os, const SettingSceneCase& c) {
    return os << c.name;
}

class ControllerSettingPanel : public ControllerWorld,
                               public ::testing::WithParamInterface<SettingSceneCase> {};

TEST_P(ControllerSettingPanel, OpensOverThePlayAndClosesWithTheMusicBack) {
    // The world was built before the scene change below, and its objects have to live through it
    // to be checked afterwards.
    keep_world();
    // The scene is loaded before the panel is opened, as the blocker depends on which scene is
    // active.
    ASSERT_TRUE(rt.load_scene_now(GetParam().scene));
    GameManager& gm = controller();
    frames(1);
    rt.store().set_int(Keys::Sound, 1);  // set behind the panel's back: the panel shows it
    // Closing the panel must start the music; without this stop it would be playing anyway.
    bg_music->stop();

    gm.Setting();
    EXPECT_TRUE(shown(settings));
    EXPECT_EQ(shown(blocker), GetParam().blocker);
    EXPECT_TRUE(popup());
    EXPECT_EQ(picture(sound_toggle), s_off);

    // Closing hides the blocker whether or not it was shown, and releases the gate.
    gm.SettingClose();
    EXPECT_FALSE(shown(settings));
    EXPECT_FALSE(shown(blocker));
    EXPECT_FALSE(popup());
    EXPECT_TRUE(bg_music->is_playing());
}

INSTANTIATE_TEST_SUITE_P(Scenes, ControllerSettingPanel,
                         ::testing::Values(SettingSceneCase{"Menu", 0, false},
                                           SettingSceneCase{"House", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerOverlays, PauseStopsTheGameAndItsSoundsUntilResume) {
    GameManager& gm = controller([](GameManager& g) { g.screens.IsGamePlay = true; });
    frames(1);
    // Gives the pause an effect to silence besides the music.
    gm.play_Throw();
    const double before = rt.clock().time();

    gm.Pause();
    EXPECT_TRUE(shown(pause));
    EXPECT_TRUE(popup());
    EXPECT_FALSE(bg_music->is_playing());
    EXPECT_FALSE(throw_sfx->is_playing());
    EXPECT_TRUE(click->is_playing()) << "the pause button's click comes after the stop";
    // Two real seconds pass, and the game clock must not move at all.
    frames(8);
    EXPECT_DOUBLE_EQ(rt.clock().time(), before) << "game time stands still";

    gm.Pause_Resume();
    EXPECT_FALSE(shown(pause));
    EXPECT_FALSE(popup());
    EXPECT_TRUE(bg_music->is_playing());
    frames(2);
    // Two frames of a quarter second add exactly 0.5, as the step has an exact binary form. None
    // of the paused time is made up for.
    EXPECT_DOUBLE_EQ(rt.clock().time(), before + 0.5);
}

// Resuming starts the music only if its setting is on, but the clock must run again in either
// case.
TEST_F(ControllerOverlays, ResumeWithMusicOffKeepsItSilent) {
    rt.store().set_int(Keys::Music, 1);
    GameManager& gm = controller();
    frames(1);
    gm.Pause();
    gm.Pause_Resume();
    EXPECT_FALSE(bg_music->is_playing());
    EXPECT_DOUBLE_EQ(rt.clock().time_scale(), 1.0);
}

TEST_F(ControllerOverlays, BackKeyOnTheMenuOpensTheExitPromptOnce) {
    GameManager& gm = controller([](GameManager& g) { g.screens.IsMenu = true; });
    frames(1);
    // The key stays down until it is released below, and the menu looks at whether it is held
    // rather than at the moment it goes down.
    rt.input().set_key("Escape", true);
    frames(1);
    EXPECT_TRUE(shown(exit));
    EXPECT_TRUE(popup());

    // Answering no closes the prompt, releases the gate and gives the first click. With the gate
    // down and the key still held, the next frame opens the prompt again.
    gm.ExitNo();
    EXPECT_FALSE(shown(exit));
    EXPECT_FALSE(popup());
    EXPECT_EQ(click->plays(), 1);
    frames(1);
    EXPECT_TRUE(shown(exit)) << "still held: the prompt opens again";

    gm.ExitNo();
    // Released before the frames run, so the prompt has no cause to come back.
    rt.input().set_key("Escape", false);
    frames(2);
    EXPECT_FALSE(shown(exit));
    rt.input().set_key("Escape", true);
    frames(1);
    EXPECT_TRUE(shown(exit));
    EXPECT_FALSE(rt.quit_requested());
    gm.ExitYes();
    EXPECT_TRUE(rt.quit_requested());
    // One click for each of the two refusals and one for the yes; opening the prompt with the key
    // gives none.
    EXPECT_EQ(click->plays(), 3);
}

// When the back key is held and what it does not open.
struct EscapeCase {
    const char* name;
    // Handed to controller(), so the start step already sees these values.
    std::function<void(GameManager&)> fields;  // before creation
    // May be empty, for the cases that need nothing more.
    std::function<void(GameManager&)> then;    // after the start step
    bool opens;
};
std::ostream& operator<<(std::ostream& os, const EscapeCase& c) {
    return os << c.name;
}

class ControllerBackKey : public ControllerWorld,
                          public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(ControllerBackKey, OpensTheExitPromptOnlyOnThePlainMenu) {
    GameManager& gm = controller(GetParam().fields);
    frames(1);
    // Calling an empty std::function throws, so it is tested first.
    if (GetParam().then) GetParam().then(gm);
    // Some cases already have the gate up before the key is pressed. A refused key has to leave it
    // as it was, whichever way that is.
    const bool popup_before = popup();
    rt.input().set_key("Escape", true);
    frames(2);
    EXPECT_EQ(shown(exit), GetParam().opens);
    if (!GetParam().opens) {
        EXPECT_EQ(popup(), popup_before);
    }
}

// The level selection and shop flags are raised after the start step, which would otherwise open
// those screens; here the flag alone must hold back the prompt. The open settings panel holds it
// back as well, with no screen flag changed, and closing the panel lets the key work again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerBackKey,
    ::testing::Values(
        EscapeCase{"Menu", [](GameManager& g) { g.screens.IsMenu = true; }, {}, true},
        EscapeCase{"GamePlay", [](GameManager& g) { g.screens.IsGamePlay = true; }, {}, false},
        EscapeCase{"MenuWithLevelSelectionFlag", [](GameManager& g) { g.screens.IsMenu = true; },
                   [](GameManager& g) { g.screens.IsLevelSelection = true; }, false},
        EscapeCase{"MenuWithShopFlag", [](GameManager& g) { g.screens.IsMenu = true; },
                   [](GameManager& g) { g.screens.IsShop = true; }, false},
        EscapeCase{"NoExitPanel",
                   [](GameManager& g) {
                       g.screens.IsMenu = true;
                       g.screens.Panel_Exit = nullptr;
                   },
                   {},
                   false},
        EscapeCase{"SettingsOpen", [](GameManager& g) { g.screens.IsMenu = true; },
                   [](GameManager& g) { g.Setting(); }, false},
        EscapeCase{"SettingsClosedAgain", [](GameManager& g) { g.screens.IsMenu = true; },
                   [](GameManager& g) {
                       g.Setting();
                       g.SettingClose();
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- play ----

struct PlayCase {
    const char* name;
    // The number of entries in the level list; the entries themselves stay as resize makes them.
    int levels;
    int selected;
    bool one_scene;
    // What Play shows: the game-complete screen or the loading screen. A case may expect neither.
    bool completes, loads;
};
std::ostream& operator<<(std::ostream& os, const PlayCase& c) {
    return os << c.name;
}

class ControllerPlay : public ControllerWorld, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(ControllerPlay, LoadsTheHouseUnlessEveryLevelIsDone) {
    const PlayCase& c = GetParam();
    rt.store().set_int(Keys::MySelected_Level, c.selected);
    GameManager& gm =
        controller([&](GameManager& g) { g.run.AllGamePlay_Levels.resize(c.levels); });
    frames(1);
    // Set after the start step, which would use the flag up by opening the main menu and clearing
    // it.
    gm.modes.IsOneScene = c.one_scene;

    gm.Play();
    EXPECT_EQ(click->plays(), 1);
    EXPECT_EQ(shown(game_complete), c.completes);
    EXPECT_EQ(shown(loading), c.loads);
    // Three seconds cover the one-second wait and the background load, so a house that is coming
    // has been built.
    frames(12);
    EXPECT_EQ(scenes.built, c.loads ? std::vector<int>{1} : std::vector<int>{});
}

// The house loads while the selected level plus one is below the number of levels: 14 + 1 is below
// 16, 15 + 1 is not, and with no levels even level 0 counts as done. In one-scene mode an
// unfinished game loads no scene.
INSTANTIATE_TEST_SUITE_P(Levels, ControllerPlay,
                         ::testing::Values(PlayCase{"FirstLevel", 16, 0, false, false, true},
                                           PlayCase{"LastButOne", 16, 14, false, false, true},
                                           PlayCase{"LastLevel", 16, 15, false, true, false},
                                           PlayCase{"NoLevels", 0, 0, false, true, false},
                                           PlayCase{"OneScene", 16, 3, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- world-object helpers ----

class ControllerObjects : public ControllerWorld {};

TEST_F(ControllerObjects, EmptyCollectionsAreReportedOnlyWhenEnabling) {
    GameManager& gm = controller();
    rt.log().clear();
    // The named types choose between the array and the list forms, which report an empty
    // collection in different words.
    gm.EnableObject(ObjectArray{});
    gm.EnableObject(ObjectList{});
    gm.DisableObject(ObjectArray{});
    gm.DisableObject(ObjectList{});
    std::vector<std::string> lines;
    for (const auto& l : rt.log().lines())
        lines.push_back(l.text);
    // The list has to match exactly, so a line logged by either disabling call would fail it.
    EXPECT_THAT(lines, ElementsAre("Array Is Empty", "List Is Empty"));
}

TEST_F(ControllerObjects, SwitchesEveryObjectOfACollectionAndSkipsMissingOnes) {
    GameManager& gm = controller();
    // The null sits in the middle, so the object after it shows that the walk goes on past it.
    ObjectArray array{shop, nullptr, pause};
    ObjectList list{fade_in, fade_out};
    gm.EnableObject(array);
    gm.EnableObject(list);
    EXPECT_TRUE(shown(shop) && shown(pause) && shown(fade_in) && shown(fade_out));
    gm.DisableObject(array);
    gm.DisableObject(list);
    EXPECT_FALSE(shown(shop) || shown(pause) || shown(fade_in) || shown(fade_out));
    // The cast selects the form that takes a single object; a bare nullptr names no type. Both
    // calls have to accept null and do nothing.
    gm.EnableObject(static_cast<host::Object*>(nullptr));
    gm.DisableObject(static_cast<host::Object*>(nullptr));
}

TEST_F(ControllerObjects, DelayedFormsWaitOneSecondOfGameTime) {
    GameManager& gm = controller();
    pause->set_active(true);
    frames(1);
    gm.EnableObject_Delay(shop);
    // The array is a temporary that is gone when this statement ends, while the switch happens a
    // second later, so the delayed form has to keep a list of its own.
    gm.EnableObject_Delay(ObjectArray{fade_in, fade_out});
    gm.DisableObject_Delay(pause);
    gm.DisableObject_Delay(ObjectArray{menu});
    // Switched on after the delayed disable was asked for: the delay acts on the object when it
    // runs out, whatever happened to it in between.
    menu->set_active(true);
    // Three frames are 0.75 s and nothing may have changed yet; the fourth completes the second
    // for all four requests.
    frames(3);
    EXPECT_FALSE(shown(shop) || shown(fade_in) || shown(fade_out));
    EXPECT_TRUE(shown(pause) && shown(menu));
    frames(1);
    EXPECT_TRUE(shown(shop) && shown(fade_in) && shown(fade_out));
    EXPECT_FALSE(shown(pause) || shown(menu));
}

TEST_F(ControllerObjects, EnableDelayIssuedJustBeforePauseCompletesOnlyAfterResume) {
    GameManager& gm = controller([](GameManager& g) { g.screens.IsGamePlay = true; });
    frames(1);
    gm.EnableObject_Delay(shop);
    // Comes before a frame has run, so the whole second of the delay is still to go when the game
    // clock stops.
    gm.Pause();
    frames(40);
    EXPECT_FALSE(shown(shop)) << "ten seconds of pause are no game time";

    gm.Pause_Resume();
    // The delay takes its full second from here, 0.75 s in these frames and the rest in the next
    // one.
    frames(3);
    EXPECT_FALSE(shown(shop));
    frames(1);
    EXPECT_TRUE(shown(shop));
}

TEST_F(ControllerObjects, DelayedSwitchOfAnObjectDestroyedMeanwhileDoesNothing) {
    GameManager& gm = controller();
    host::Object& vase = rt.create_object("Vase");
    vase.set_active(false);
    gm.EnableObject_Delay(&vase);
    // The delayed switch is still waiting and now refers to an object on its way out. The
    // reference is not used again after this; the check goes by name.
    rt.destroy(vase);
    // One and a half seconds, past the moment at which the switch would have acted.
    frames(6);
    EXPECT_EQ(rt.find("Vase"), nullptr);
}

TEST_F(ControllerObjects, FadesAndCamerasSwitchOn) {
    GameManager& gm = controller();
    gm.SetFadeIn();
    gm.SetFadeOut();
    EXPECT_TRUE(shown(fade_in) && shown(fade_out));

    auto& cam = rt.create_object("PlayerCamera").add_component<host::Camera>();
    // Works on the camera passed in, not on one the controller keeps, and accepts null in both
    // directions.
    gm.TurnOff_MainCamera(&cam);
    EXPECT_FALSE(cam.enabled());
    gm.TurnOn_MainCamera(&cam);
    EXPECT_TRUE(cam.enabled());
    gm.TurnOn_MainCamera(nullptr);
    gm.TurnOff_MainCamera(nullptr);
}

// ---- highlight pulse ----

struct GlowCase {
    const char* name;
    float speed, max_delay;
};
std::ostream& operator<<(std::ostream& os, const GlowCase& c) {
    return os << c.name;
}

class ControllerGlow : public ControllerWorld, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(ControllerGlow, RisesToThreeQuartersThenStaysDarkAboutTwiceTheDelay) {
    const GlowCase& c = GetParam();
    controller([&](GameManager& g) {
        g.highlight.GlowMaterial = glow;
        g.highlight.GlowMaterialSpeed = c.speed;
        g.highlight.MaxDelay = c.max_delay;
        // The current delay starts full, so the first wait is as long as the later ones.
        g.highlight.GlowDelay = c.max_delay;
    });
    // Much finer than the quarter-second frames, as the tolerances below are counted in steps of
    // this size.
    const double dt = 0.02;
    // Both start far outside the alpha values that occur, so the first frame replaces them.
    float highest = -100, lowest = 100;
    // Negative means not seen yet; each time is stored once, at the first frame that meets its
    // condition.
    double dark_from = -1, dark_until = -1;
    bool peaked = false;
    // Long enough for one whole pulse: the rise, twice the delay and a second to spare. Slow runs
    // 0.75 + 2 + 1 = 3.75 s and Fast 0.25 + 1 + 1 = 2.25 s.
    for (int i = 0; i < static_cast<int>((0.75f / c.speed + 2 * c.max_delay + 1) / dt); ++i) {
        rt.step(dt);
        const float a = glow->color.a;
        highest = std::max(highest, a);
        lowest = std::min(lowest, a);
        if (a >= 0.75f) peaked = true;
        // Waits for the peak first, because the alpha may also be at or below zero before the
        // first rise.
        if (peaked && a <= 0 && dark_from < 0) dark_from = rt.clock().time();
        if (dark_from >= 0 && a > 0 && dark_until < 0) dark_until = rt.clock().time();
    }
    EXPECT_TRUE(peaked);
    EXPECT_GE(highest, 0.75f);
    // The rise may overshoot by one frame's worth, which allows about 0.77 for Slow and 0.81 for
    // Fast.
    EXPECT_LE(highest, 0.75f + c.speed * dt + 1e-4)
        << "rises only up to the frame that reaches 0.75";
    // The alpha goes down by speed times delay below zero: -1 for Slow and -1.5 for Fast, give or
    // take two frames.
    EXPECT_NEAR(lowest, -c.speed * c.max_delay, c.speed * 2 * dt)
        << "left unclamped while it waits";
    // Fatal, because without a return the time would still be -1 and the length of the dark
    // stretch would mean nothing.
    ASSERT_GT(dark_until, 0) << "it comes back";
    // Below zero for one delay on the way down and another on the way up: 2 s for Slow and 1 s for
    // Fast, within three frames.
    EXPECT_NEAR(dark_until - dark_from, 2 * c.max_delay, 3 * dt);
    EXPECT_FLOAT_EQ(glow->color.r, 1) << "only the alpha changes";
}

INSTANTIATE_TEST_SUITE_P(Pulses, ControllerGlow,
                         ::testing::Values(GlowCase{"Slow", 1, 1}, GlowCase{"Fast", 3, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- store links ----

struct LinkCase {
    const char* name;
    void (GameManager::*press)();
    const char* url;
};
std::ostream& operator<<(std::ostream& os, const LinkCase& c) {
    return os << c.name;
}

class ControllerLinks : public ControllerWorld, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ControllerLinks, OpensTheStorePageAfterAFifthOfASecondOfGameTime) {
    // The expected addresses are put together from this host, and the rating page also from the
    // package id; both are set before the press.
    rt.set_setting("store_web_host", "https://apps.test");
    app().package_id = "com.brambleforge.busyhouse";
    GameManager& gm = controller();
    frames(1);
    (gm.*GetParam().press)();
    EXPECT_EQ(click->plays(), 1);
    // The click has come at once, but the page is still waiting; with the clock stopped, a real
    // second brings it no nearer.
    rt.clock().set_time_scale(0);
    frames(4);
    EXPECT_THAT(app().opened_urls, IsEmpty()) << "waits in game time";
    rt.clock().set_time_scale(1);
    // Half a frame is 0.125 s, below the fifth of a second; the second half brings 0.25 s and
    // passes it.
    rt.step(0.125);
    EXPECT_THAT(app().opened_urls, IsEmpty());
    rt.step(0.125);
    // Matches a list of exactly one entry, so the page may not be opened twice.
    EXPECT_THAT(app().opened_urls, ElementsAre(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ControllerLinks,
    ::testing::Values(
        LinkCase{"RateUs", &GameManager::RateUs,
                 "https://apps.test/store/apps/details?id=com.brambleforge.busyhouse"},
        LinkCase{"MoreGames", &GameManager::MoreGames,
                 "https://apps.test/store/apps/developer?id=Brambleforge"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- shop and level selection ----

TEST_F(ControllerOverlays, ShopHoldsTheGameUntilClosed) {
    GameManager& gm = controller([](GameManager& g) { g.screens.IsMenu = true; });
    frames(1);
    // Opening the shop takes the place of the menu: its flag replaces the menu's, and the gate
    // stays up until DisableShop.
    gm.Shop();
    EXPECT_TRUE(gm.screens.IsShop);
    EXPECT_FALSE(gm.screens.IsMenu);
    EXPECT_TRUE(shown(shop));
    EXPECT_TRUE(popup());
    gm.DisableShop();
    EXPECT_FALSE(gm.screens.IsShop);
    EXPECT_FALSE(shown(shop));
    EXPECT_FALSE(popup());
}

}  // namespace
