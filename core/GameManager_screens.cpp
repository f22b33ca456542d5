// Screen transitions, menu controls and the overlays on top of them.
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"

void GameManager::Show(const host::Ref<host::Object>& obj, bool on) {
    if (host::Object* o = obj.get()) o->set_active(on);
}

void GameManager::EnableMainMenu() {
    IsMenu = true;
    IsLevelSelection = IsGamePlay = IsShop = false;
    Show(Panel_GamePlay, false);
    Show(Panel_Menu, true);
}

void GameManager::EnableLevelSelection() {
    IsLevelSelection = true;
    IsMenu = IsGamePlay = IsShop = false;
    LevelSelectionRefresh();
    Show(Panel_LevelSelection, true);
}

void GameManager::EnableGamePlay() {
    IsGamePlay = true;
    IsMenu = IsLevelSelection = IsShop = false;
    DisableObject_Delay(Panel_Loading_Overlay.get());
    DisableObject_Delay(Panel_Loading_Camera.get());
    Show(Panel_Menu, false);
    Set_GamePlay();
}

void GameManager::EnableShop() {
    IsShop = true;
    IsMenu = IsLevelSelection = IsGamePlay = false;
    play_ClickSound();
    Game_Manager::Instance(runtime()).IsPopup = true;
    ShopRefresh();
    Show(Panel_Shop, true);
}

void GameManager::DisableShop() {
    IsShop = false;
    play_ClickSound();
    Game_Manager::Instance(runtime()).IsPopup = false;
    Show(Panel_Shop, false);
}

void GameManager::Play() {
    play_ClickSound();
    if (MySelected_Level >= static_cast<int>(AllGamePlay_Levels.size()) - 1) {
        Show(Panel_GameComplete, true);
        return;
    }
    Ad_Handler("EnterGamePlay");
    if (!IsOneScene) LoadScene(1);
}

void GameManager::Play_LevelSelection() {
    isEscapeDisabled = true;
    play_ClickSound();
    Show(Panel_LevelSelection, true);
}

void GameManager::Shop() {
    play_ClickSound();
    isEscapeDisabled = true;
    EnableShop();
}

void GameManager::LevelSelectionClose() {
    play_ClickSound();
    LoadScene(0);
}

void GameManager::InventoryClose() {
    play_ClickSound();
    LoadScene(1);
}

void GameManager::PlayNext() {
    play_ClickSound();
    LoadScene(3);
}

void GameManager::Setting() {
    isEscapeDisabled = true;
    play_ClickSound();
    SettingsStatus();
    Show(Panel_Settings, true);
    if (runtime().active_scene() != 0) Show(Panel_Blocker, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
    Ad_Handler("HideBanner");
}

void GameManager::SettingClose() {
    isEscapeDisabled = false;
    play_ClickSound();
    Show(Panel_Settings, false);
    if (runtime().active_scene() != 0) {
        Ad_Handler("HideBanner");
        Show(Panel_Blocker, false);
    } else {
        Ad_Handler("ShowBanner");
    }
    Game_Manager::Instance(runtime()).IsPopup = false;
    playBGMusic();
}

void GameManager::Pause() {
    StopAllAudio();
    play_ClickSound();
    Show(Panel_Pause, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
    runtime().clock().set_time_scale(0);
}

void GameManager::Pause_Resume() {
    play_ClickSound();
    Show(Panel_Pause, false);
    Game_Manager::Instance(runtime()).IsPopup = false;
    playBGMusic();
    runtime().clock().set_time_scale(1);
}

void GameManager::GamePlay_BackKey() {
    if (!runtime().input().key_down(host::Input::back_key)) return;
    const host::Object* pause = Panel_Pause.get();
    if (!pause) return;
    if (pause->active_self())
        Pause_Resume();
    else if (!Game_Manager::Instance(runtime()).IsPopup && !is_Loading)
        Pause();
}

void GameManager::EscapeHandler() {
    if (!runtime().input().key_held(host::Input::back_key) || !Panel_Exit || isEscapeDisabled)
        return;
    isEscapeDisabled = true;
    Ad_Handler("HideBanner");
    Show(Panel_Exit, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
}

void GameManager::ExitYes() {
    play_ClickSound();
    runtime().quit();
}

void GameManager::ExitNo() {
    play_ClickSound();
    isEscapeDisabled = false;
    Ad_Handler("ShowBanner");
    Show(Panel_Exit, false);
    Game_Manager::Instance(runtime()).IsPopup = false;
}
