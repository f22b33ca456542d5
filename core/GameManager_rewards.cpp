// Cash and stars, and the gem shower that closes a completed chore: ten gems fly to the cash
// counter and pay 10 each; the next chore follows two seconds after the last one set off.
#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"
#include "core/saturating.hpp"
#include "world/MoveSimpleUIElement.hpp"

void GameManager::CashReward(int Cash) {
    progress.MyBalance = saturating_add(runtime().store().get_int(Keys::MyBalance), Cash);
    runtime().store().set_int(Keys::MyBalance, progress.MyBalance);
    UpdateAllCashText();
}

namespace {
/// What a result screen says went into the balance: "+N", or that nothing did (a balance at the
/// top of what it can hold takes no more, a chore may pay nothing) rather than a "+0".
std::string paid_text(long long paid) {
    return paid > 0 ? "+" + std::to_string(paid) : "No reward";
}
}  // namespace

void GameManager::PaidOn(int Cash, const host::Ref<host::Text>& display) {
    const long long before = runtime().store().get_int(Keys::MyBalance);
    CashReward(Cash);
    if (host::Text* t = display.get()) t->text = paid_text(progress.MyBalance - before);
}

void GameManager::ChorePaid(int Cash) {
    PaidOn(Cash, rewards.RewardDisplay_LevelComplete);
}

void GameManager::DrawPaid(int Cash) {
    PaidOn(Cash, rewards.RewardDisplay_LevelDraw);
}

void GameManager::StarReward(int Stars) {
    progress.MyStars = saturating_add(runtime().store().get_int(Keys::MyStars), Stars);
    runtime().store().set_int(Keys::MyStars, progress.MyStars);
}

void GameManager::UpdateAllCashText() {
    progress.MyBalance = runtime().store().get_int(Keys::MyBalance);
    runtime().log().info("MyBalance" + std::to_string(progress.MyBalance));
    const std::string text = std::to_string(progress.MyBalance);
    for (auto* widget :
         {&rewards.MyBalanceDisplay_DayComplete, &rewards.MyBalanceDisplay_Gameplay,
          &rewards.MyBalanceDisplay_LevelComplete, &rewards.MyBalanceDisplay_LevelFailed,
          &rewards.MyBalanceDisplay_LevelRevive, &rewards.MyBalanceDisplay_LevelDraw})
        if (host::Text* t = widget->get()) t->text = text;
}

void GameManager::AnimateGems() {
    if (rewards.GemCount >= rewards.MaxGems) {
        invoke_later(&GameManager::NextTask, 2);
        return;
    }
    host::Object* start = rewards.Gem_Start_Pos.get();
    if (!rewards.Gem || !start) return;  // nothing to throw: the shower ends here
    host::Runtime& rt = runtime();
    const float x = rt.random().range(0.0f, 20.0f);
    const float y = rt.random().range(0.0f, 20.0f);
    // The gem joins the interface that holds its start point, so that it is drawn with it.
    host::Object* gem = rt.instantiate(*rewards.Gem, start->parent());
    if (!gem) return;
    gem->transform().set_position(start->transform().position() + host::Vec3{x, y, 0});
    gem->transform().set_rotation({});
    rewards.Gem_clone = gem;
    Play_Audio(audio.Alert_Sfx.get());
    auto* mover = gem->get_component<MoveSimpleUIElement>();
    if (!mover) return;  // a gem without a mover ends the shower
    mover->startPos = rewards.Gem_Start_Pos;
    mover->endPos = rewards.Gem_End_Pos;
    rewards.GemCount += 1;
    invoke_later(&GameManager::AnimateGems, 0.1);
}
