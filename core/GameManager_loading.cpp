// Scene loading behind the loading screen, and the pseudo load that only shows it for three
// seconds.
#include <cmath>

#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"

namespace {
// Nearest integer, halves to the even neighbour, as percentage text.
std::string percent(float value) {
    return std::to_string(static_cast<int>(std::nearbyint(value))) + "%";
}
}  // namespace

void GameManager::ShowLoadingScreen() {
    StopAllAudio();
    Show(screens.Panel_Loading_Camera, true);
    Show(screens.Panel_Loading_Overlay, true);
    DisableObject(screens.LevelCompleteCharacters);
    // The pause and settings panels belong to the screen being left: a press through the
    // loading screen must not resume or retune a game that is going away.
    Show(screens.Panel_Pause, false);
    Show(screens.Panel_Settings, false);
    Game_Manager::Instance(runtime()).IsPopup = true;
}

void GameManager::LoadScene(int x) {
    ShowLoadingScreen();
    runtime().clock().set_time_scale(1);
    start_routine(Load(x));
}

host::Routine GameManager::Load(int SceneId) {
    co_await host::wait_real_seconds(1);
    loadingState._async = runtime().load_scene_async(SceneId);
    // The scene replaces this one (and ends this routine) at the end of the frame the load is
    // done; a number that cannot be loaded leaves the loading screen up with an error line.
    while (loadingState._async && !loadingState._async->done) {
        const float loaded = loadingState._async->progress;
        if (auto* t = loading.loading_Percentage_Display.get()) {
            t->text = percent(loaded * 111.1111f);
            if (auto* spin = loading.Loading_Spin.get()) spin->set_fill_amount(loaded * 1.1111f);
        }
        if (auto* bar = loading.Loading_Bar.get()) bar->set_fill_amount(loaded * 1.1111f);
        co_await host::next_frame();
    }
}

void GameManager::LoadScene(const std::string& Name) {
    loadingState.is_Loading = true;
    loadingState.LoadingTime = 0;  // each pseudo load runs its full three seconds
    ShowLoadingScreen();
    loading.SceneName = Name;
}

void GameManager::PseudoLoadTick() {
    loadingState.LoadingTime += static_cast<float>(runtime().clock().delta_time());
    loadingState.LoadingCounter = loadingState.LoadingTime / 3;
    if (loadingState.LoadingCounter <= 1) {
        if (auto* bar = loading.Loading_Bar.get())
            bar->set_fill_amount(loadingState.LoadingCounter);
        if (auto* t = loading.loading_Percentage_Display.get())
            t->text = percent(loadingState.LoadingCounter * 100);
        if (auto* spin = loading.Loading_Spin.get())
            spin->set_fill_amount(loadingState.LoadingCounter);
        return;
    }
    loadingState.is_Loading = false;
    Game_Manager::Instance(runtime()).IsPopup = false;
    runtime().log().info("here i am");
    if (loading.SceneName == "GamePlay") EnableGamePlay();
    if (loading.SceneName == "MainMenu") EnableMainMenu();
}
