// The controller's creation, start step and per-frame tick, in their fixed order.
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/progress_keys.hpp"

// Sets up the shared controller, opens the flagged screens and then drives the game tick by tick.
// on_create claims Instance and loads progress from the settings store, after test values or a
// wipe have been applied to it. on_start opens the screens, and on_tick runs the glow, pseudo
// load, back keys and play checks. on_destroy gives Instance up again.
void GameManager::on_create() {
    host::Runtime& rt = runtime();
    host::SettingsStore& store = rt.store();
    rt.clock().set_time_scale(1);
    // A Ref to the previous scene's controller reads as absent once that one is destroyed.
    if (host::Ref<GameManager>& live = Instance(rt); !live)
        live = host::Ref<GameManager>(this);
    else
        rt.destroy(object());
    rt.app().set_keep_awake(true);
    Game_Manager::Instance(runtime()).IsPopup = false;
    rt.input().set_multi_touch(true);
    rt.set_listener_volume(1);
    if (modes.TestMode) {
        store.set_int(Keys::MySelected_Level, progress.MySelected_Level);
        store.set_int(Keys::MyBalance, progress.MyBalance);
        for (auto key : {Keys::Start_Index_of_All_Payable_Tasks_List, Keys::curr_Day_No,
                         Keys::Once_Hand_Okay, Keys::Once_Touchpad, Keys::Once_Joystick})
            store.set_int(key, 0);
    }
    // Comes after the test values, so with both modes on the wipe removes those too.
    if (modes.ReSet_Prefs) {
        modes.ReSet_Prefs = false;
        store.delete_all();
    }
    progress.MySelected_Level = store.get_int(Keys::MySelected_Level);
    // A saved 15 is kept, while 16 goes back to 0 both in memory and in the store.
    if (progress.MySelected_Level > 15) {
        rt.log().info("grater");
        progress.MySelected_Level = 0;
        store.set_int(Keys::MySelected_Level, 0);
    }
    progress.Upcominglevel = progress.MySelected_Level + 1;
    progress.LevelDisplayNo =
        modes.Endless ? store.get_int(Keys::LevelDisplayNo) : progress.MySelected_Level + 1;
}

void GameManager::on_start() {
    playBGMusic();
    UpdateAllCashText();
    // One-scene mode opens only the menu and clears its own flag. Otherwise the four flags are
    // tested one by one, so more than one screen can open.
    if (modes.IsOneScene) {
        screens.IsMenu = true;
        modes.IsOneScene = false;
        EnableMainMenu();
        return;
    }
    if (screens.IsMenu) EnableMainMenu();
    if (screens.IsLevelSelection) EnableLevelSelection();
    if (screens.IsGamePlay) EnableGamePlay();
    if (screens.IsShop) EnableShop();
}

void GameManager::on_tick() {
    if (highlight.GlowMaterial) GlowPulse();
    if (loadingState.is_Loading) PseudoLoadTick();
    if (screens.IsMenu && !screens.IsGamePlay && !screens.IsShop && !screens.IsLevelSelection)
        EscapeHandler();
    if (screens.IsGamePlay) GamePlay_BackKey();
    // A reset asked for during play wipes the store once, before the stars are read below, so the
    // display follows in the same tick.
    if (modes.ReSet_Prefs) {
        modes.ReSet_Prefs = false;
        runtime().store().delete_all();
    }
    progress.MyStars = runtime().store().get_int(Keys::MyStars);
    if (auto* t = rewards.MyStars_Display.get()) t->text = std::to_string(progress.MyStars);
    if (screens.IsGamePlay) {
        // Counter goes first: when it finishes it raises IsPopup, and the test below then skips
        // the countdown in that same tick.
        Counter();
        if (!Game_Manager::Instance(runtime()).IsPopup) {
            TimeDown_Calculation();
            Task_Calculation();
        }
    }
}

void GameManager::on_destroy() {
    // The identity check keeps a duplicate controller, destroyed in on_create, from clearing the
    // reference to the live one.
    if (host::Ref<GameManager>& live = Instance(runtime()); live.get() == this) live = nullptr;
}
