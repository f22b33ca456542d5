// Operations of the level run and of the rewards and shop that the controller's lifecycle and
// screens already call in their places. They do nothing yet: the day plan, the level run and the
// shop fill them in.
#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"

void GameManager::Set_GamePlay() {}
void GameManager::Counter() {}
void GameManager::TimeDown_Calculation() {}
void GameManager::Task_Calculation() {}
void GameManager::LevelSelectionRefresh() {}
void GameManager::ShopRefresh() {}

// Calls to the ad mediator are skipped while none exists, and none exists yet.
void GameManager::Ad_Handler(const std::string& /*Call*/) {}

void GameManager::UpdateAllCashText() {
    MyBalance = runtime().store().get_int(Keys::MyBalance);
    runtime().log().info("MyBalance" + std::to_string(MyBalance));
}
