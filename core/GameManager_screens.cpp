// Screen transitions, menu controls and the overlays on top of them.
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"

// Switches between menu, level selection, play and shop, and lays settings, pause and exit panels
// over them. The four Enable methods each set one screen flag and clear the other three. Overlays
// raise the shared IsPopup flag when they open and lower it when they close, while
// isEscapeDisabled keeps the back key from opening the exit panel over another screen. Panels are
// switched through Show, which skips an empty reference, so a scene may lack some of them.
void GameManager::Show(const host::Ref<host::Object>& obj, bool on) {
    if (host::Object* o = obj.get()) o->set_active(on);
}

void GameManager::EnableMainMenu() {
    screens.IsMenu = true;
    screens.IsLevelSelection = screens.IsGamePlay = screens.IsShop = false;
    Show(screens.Panel_GamePlay, false);
    Show(screens.Panel_Menu, true);
}

void GameManager::EnableLevelSelection() {
    screens.IsLevelSelection = true;
    screens.IsMenu = screens.IsGamePlay = screens.IsShop = false;
    // Refreshed before the panel is shown, so the player does not see buttons in an outdated
    // state.
    LevelSelectionRefresh();
    Show(screens.Panel_LevelSelection, true);
}

void GameManager::EnableGamePlay() {
    screens.IsGamePlay = true;
    screens.IsMenu = screens.IsLevelSelection = screens.IsShop = false;
    DisableObject_Delay(screens.Panel_Loading_Overlay.get());
    DisableObject_Delay(screens.Panel_Loading_Camera.get());
    Show(screens.Panel_Menu, false);
    Set_GamePlay();
}

void GameManager::EnableShop() {
    screens.IsShop = true;
    screens.IsMenu = screens.IsLevelSelection = screens.IsGamePlay = false;
    play_ClickSound();
    Game_Manager::Instance(runtime()).IsPopup = true;
    ShopRefresh();
    Show(screens.Panel_Shop, true);
}

void GameManager::DisableShop() {
    screens.IsShop = false;
    play_ClickSound();
    Game_Manager::Instance(runtime()).IsPopup = false;
    Show(screens.Panel_Shop, false);
}

void GameManager::Play() {
    play_ClickSound();
    if (progress.MySelected_Level >= static_cast<int>(run.AllGamePlay_Levels.size()) - 1) {
        Show(screens.Panel_GameComplete, true);
        return;
    }
    Ad_Handler("EnterGamePlay");
    if (!modes.IsOneScene) LoadScene(1);
}

void GameManager::Play_LevelSelection() {
    screenState.isEscapeDisabled = true;
    play_ClickSound();
    Show(screens.Panel_LevelSelection, true);
}

void GameManager::Shop() {
    play_ClickSound();
    screenState.isEscapeDisabled = true;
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
    screenState.isEscapeDisabled = true;
    play_ClickSound();
    SettingsStatus();
    Show(screens.Panel_Settings, true);
    // Scene 0 opens its settings without the blocker; SettingClose makes the same distinction and
    // asks for the banner again only there.
    if (runtime().active_scene() != 0) Show(screens.Panel_Blocker, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
    Ad_Handler("HideBanner");
}

void GameManager::SettingClose() {
    screenState.isEscapeDisabled = false;
    play_ClickSound();
    Show(screens.Panel_Settings, false);
    if (runtime().active_scene() != 0) {
        Ad_Handler("HideBanner");
        Show(screens.Panel_Blocker, false);
    } else {
        Ad_Handler("ShowBanner");
    }
    Game_Manager::Instance(runtime()).IsPopup = false;
    playBGMusic();
}

void GameManager::Pause() {
    // Stopping the audio comes first; after the click sound it would cut that sound off.
    StopAllAudio();
    play_ClickSound();
    Show(screens.Panel_Pause, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
    // The time scale outlives the panel: a way out of the pause that skips Pause_Resume must set
    // it back to 1 itself.
    runtime().clock().set_time_scale(0);
}

void GameManager::Pause_Resume() {
    play_ClickSound();
    Show(screens.Panel_Pause, false);
    Game_Manager::Instance(runtime()).IsPopup = false;
    playBGMusic();
    runtime().clock().set_time_scale(1);
}

void GameManager::GamePlay_BackKey() {
    if (!runtime().input().key_down(host::Input::back_key)) return;
    const host::Object* pause = screens.Panel_Pause.get();
    if (!pause) return;
    // The panel's own state is tested before IsPopup, because Pause raises IsPopup itself: with
    // the tests the other way round, the back key could not resume. When the panel is hidden,
    // another popup or a running load keeps the key from pausing.
    if (pause->active_self())
        Pause_Resume();
    else if (!Game_Manager::Instance(runtime()).IsPopup && !loadingState.is_Loading)
        Pause();
}

void GameManager::EscapeHandler() {
    // This reads the held key, so the condition can be true on many calls in a row. Setting
    // isEscapeDisabled below makes the first of them open the panel and the rest return, until
    // ExitNo clears the flag.
    if (!runtime().input().key_held(host::Input::back_key) || !screens.Panel_Exit ||
        screenState.isEscapeDisabled)
        return;
    screenState.isEscapeDisabled = true;
    Ad_Handler("HideBanner");
    Show(screens.Panel_Exit, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
}

void GameManager::ExitYes() {
    play_ClickSound();
    runtime().quit();
}

void GameManager::ExitNo() {
    play_ClickSound();
    screenState.isEscapeDisabled = false;
    Ad_Handler("ShowBanner");
    Show(screens.Panel_Exit, false);
    Game_Manager::Instance(runtime()).IsPopup = false;
}
