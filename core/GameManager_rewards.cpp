// Cash: paid for chores and results, shown on every screen that has a balance.
#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"

void GameManager::CashReward(int Cash) {
    MyBalance = runtime().store().get_int(Keys::MyBalance) + Cash;
    runtime().store().set_int(Keys::MyBalance, MyBalance);
    UpdateAllCashText();
}

void GameManager::UpdateAllCashText() {
    MyBalance = runtime().store().get_int(Keys::MyBalance);
    runtime().log().info("MyBalance" + std::to_string(MyBalance));
}
