// The controller's creation, start step and per-frame tick, in their fixed order.
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/progress_keys.hpp"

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
    if (TestMode) {
        store.set_int(Keys::MySelected_Level, MySelected_Level);
        store.set_int(Keys::MyBalance, MyBalance);
        for (auto key : {Keys::Start_Index_of_All_Payable_Tasks_List, Keys::curr_Day_No,
                         Keys::Once_Hand_Okay, Keys::Once_Touchpad, Keys::Once_Joystick})
            store.set_int(key, 0);
    }
    if (ReSet_Prefs) {
        ReSet_Prefs = false;
        store.delete_all();
    }
    MySelected_Level = store.get_int(Keys::MySelected_Level);
    if (MySelected_Level > 15) {
        rt.log().info("grater");
        MySelected_Level = 0;
        store.set_int(Keys::MySelected_Level, 0);
    }
    Upcominglevel = MySelected_Level + 1;
    LevelDisplayNo = Endless ? store.get_int(Keys::LevelDisplayNo) : MySelected_Level + 1;
}

void GameManager::on_start() {
    playBGMusic();
    UpdateAllCashText();
    if (IsOneScene) {
        IsMenu = true;
        IsOneScene = false;
        EnableMainMenu();
        return;
    }
    if (IsMenu) EnableMainMenu();
    if (IsLevelSelection) EnableLevelSelection();
    if (IsGamePlay) EnableGamePlay();
    if (IsShop) EnableShop();
}

void GameManager::on_tick() {
    if (GlowMaterial) GlowPulse();
    if (is_Loading) PseudoLoadTick();
    if (IsMenu && !IsGamePlay && !IsShop && !IsLevelSelection) EscapeHandler();
    if (IsGamePlay) GamePlay_BackKey();
    if (ReSet_Prefs) {
        ReSet_Prefs = false;
        runtime().store().delete_all();
    }
    MyStars = runtime().store().get_int(Keys::MyStars);
    if (auto* t = MyStars_Display.get()) t->text = std::to_string(MyStars);
    if (IsGamePlay) {
        Counter();
        if (!Game_Manager::Instance(runtime()).IsPopup) {
            TimeDown_Calculation();
            Task_Calculation();
        }
    }
}

void GameManager::on_destroy() {
    if (host::Ref<GameManager>& live = Instance(runtime()); live.get() == this) live = nullptr;
}
