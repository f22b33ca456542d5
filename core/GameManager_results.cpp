// How a chore ends (failed, complete or drawn), the best remaining times and stars, the next
// level, the revive, and the ad hooks.
#include <cmath>

#include "chores/Level_Settings.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/progress_keys.hpp"
#include "core/saturating.hpp"
#include "core/time_text.hpp"
#include "services/Ads_Mediator.hpp"

// Ends a chore in one of three ways, each of which silences the audio, swaps the play panel for a
// result panel and raises IsPopup. The overloads that take a delay run DelayThen as a routine,
// which waits and then calls the overload without arguments. A completion also pays cash, picks
// the next level and, with CalculateStars on, goes on to stars and times. Continue undoes a
// failure: it lowers IsPopup, restarts the counter and clears Display_Ad_Once, the flag that
// limits ad calls and vibration to one round.
host::Routine GameManager::DelayThen(float Delay, void (GameManager::*what)()) {
    co_await host::wait_seconds(Delay);
    (this->*what)();
}

void GameManager::GameOver(float Delay) {
    start_routine(DelayThen(Delay, &GameManager::GameOver));
}
void GameManager::LevelComplete(float Delay) {
    start_routine(DelayThen(Delay, &GameManager::LevelComplete));
}
void GameManager::LevelDraw(float Delay) {
    start_routine(DelayThen(Delay, &GameManager::LevelDraw));
}

void GameManager::ResultAdsOnce(const char* result) {
    // Once until the next revive, whatever the number of result screens in between.
    if (runState.Display_Ad_Once) return;
    runState.Display_Ad_Once = true;
    Ad_Handler("ShowBanner");
    Ad_Handler(result);
    // Vibration is stored the other way round: 0 turns it on, and any other value keeps the device
    // still.
    if (runtime().store().get_int(Keys::Vibration) == 0) runtime().vibration().vibrate(100);
}

void GameManager::GameOver() {
    StopAllAudio();
    Play_Audio(audio.Fail_Sfx.get());
    // SetNextlevel moves HowToPlay from 0 to 1 on a completion, so a failure puts the messages
    // away only while that has not happened.
    if (runtime().store().get_int(Keys::HowToPlay) == 0) DisableObject(run.Msgs);
    Show(screens.Panel_Blocker, true);
    Show(screens.Panel_LevelFailed, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
    Show(screens.Panel_GamePlay, false);
    ResultAdsOnce("Failure");
}

void GameManager::LevelComplete() {
    StopAllAudio();
    Play_Audio(audio.Complete_Sfx.get());
    DisableObject(run.Msgs);
    Show(screens.Panel_Blocker, true);
    // Worked out before SetNextlevel, which can reset MySelected_Level to 0. With ten levels,
    // index 8 gives 8 < 9 and the level-complete panel; index 9 gives the game-complete panel
    // unless Endless is on. An empty level list compares with -1, so index 0 also counts as the
    // last.
    const bool more_levels =
        progress.MySelected_Level < static_cast<int>(run.AllGamePlay_Levels.size()) - 1;
    Show(more_levels || modes.Endless ? screens.Panel_LevelComplete : screens.Panel_GameComplete,
         true);
    Game_Manager::Instance(runtime()).IsPopup = true;
    Show(screens.Panel_GamePlay, false);
    ChorePaid(50);
    ResultAdsOnce("Success");
    SetNextlevel();
    if (!stars.CalculateStars) return;
    host::SettingsStore& store = runtime().store();
    const int L = store.get_int(Keys::MySelected_Level);
    const host::Ref<host::Object>* shown[] = {&stars.star3, &stars.star2, &stars.star1};
    // The collision count picks the star object and the number stored: 0 shows star3 and stores 3,
    // 1 shows star2 and stores 2, 2 shows star1 and stores 1. The bounds also guard the index into
    // the three-entry array; from 3 collisions on, no star is shown or stored.
    if (run.CollisionCount >= 0 && run.CollisionCount <= 2) {
        Show(*shown[run.CollisionCount], true);
        store.set_int(Keys::Star(L), 3 - run.CollisionCount);
    }
    GetSetLevelCompleteionTime();
    if (auto* t = stars.PreviousTime.get()) t->text = ReadBestTime();
    if (auto* t = stars.CurrentTime.get()) t->text = ReadCurrentTIme();
    if (auto* t = stars.TotalTime.get()) t->text = ReadTotalTime();
    // The completion runs once: it does not start itself again with another cash reward.
    Show(countdown.TimeDown, false);
}

// A draw pays 25 where a completion pays 50, and it does not call SetNextlevel, so the selected
// level and the unlocks stay as they were.
void GameManager::LevelDraw() {
    StopAllAudio();
    if (runtime().store().get_int(Keys::HowToPlay) == 0) DisableObject(run.Msgs);
    Show(screens.Panel_Blocker, true);
    Show(screens.Panel_GamePlay, false);
    Show(screens.Panel_LevelDraw, true);
    Game_Manager::Instance(runtime()).IsPopup = true;
    DrawPaid(25);
    ResultAdsOnce("Success");
}

void GameManager::SetNextlevel() {
    host::SettingsStore& store = runtime().store();
    // A completion with HowToPlay at 0 unlocks nothing: it sets the flag to 1 and puts both store
    // and members back to level 0. Otherwise only the store moves on, and the member
    // MySelected_Level stays on the level just played, which the comparison with the last level
    // further down relies on.
    if (store.get_int(Keys::HowToPlay) != 0) {
        store.set_int(Keys::Unlocked_Level(progress.Upcominglevel), 1);
        store.set_int(Keys::MySelected_Level, progress.Upcominglevel);
    } else {
        store.set_int(Keys::HowToPlay, 1);
        store.set_int(Keys::MySelected_Level, 0);
        store.set_int(Keys::LevelDisplayNo, 0);
        progress.MySelected_Level = progress.Upcominglevel = progress.LevelDisplayNo = 0;
    }
    // Counts on from the member, not from the store. After the reset above the member is 0, so the
    // stored number becomes 1; the saturating sum keeps a number at the top of int from wrapping.
    if (modes.Endless)
        store.set_int(Keys::LevelDisplayNo, saturating_add(progress.LevelDisplayNo, 1));
    // On the last level an Endless game replaces the level stored above with a random one, since
    // there is no later level to go to.
    const int levels = static_cast<int>(run.AllGamePlay_Levels.size());
    if (progress.MySelected_Level < levels - 1)
        store.set_int(Keys::MySelected_Level, progress.Upcominglevel);
    else if (modes.Endless)
        store.set_int(Keys::MySelected_Level, runtime().random().range(0, levels));
}

void GameManager::GetSetLevelCompleteionTime() {
    host::SettingsStore& store = runtime().store();
    const int L = store.get_int(Keys::MySelected_Level);
    const float best_minutes = store.get_float(Keys::Minutes(L));
    const float best_seconds = store.get_float(Keys::Seconds(L));
    // More time left is better. With equal minutes only the seconds can improve: a best of 1:40
    // and a new 1:50 rewrite the seconds alone.
    if (best_minutes == countdown.minutes && best_seconds != countdown.seconds &&
        best_seconds < countdown.seconds)
        store.set_float(Keys::Seconds(L), countdown.seconds);
    // More minutes win whatever the seconds are, so both values are replaced together: 2:05 beats
    // 1:40 although 5 is less than 40. Writing the minutes alone would record 2:40, a time nobody
    // reached.
    if (store.get_float(Keys::Minutes(L)) < countdown.minutes) {
        store.set_float(Keys::Minutes(L), countdown.minutes);
        store.set_float(Keys::Seconds(L), countdown.seconds);
    }
}

std::string GameManager::ReadBestTime(int L) const {
    host::SettingsStore& store = runtime().store();
    const float m = store.get_float(Keys::Minutes(L));
    // Rounded down before it becomes text, so 59.9 seconds read as 59 and never as 60.
    const float s = std::floor(store.get_float(Keys::Seconds(L)));
    return two_digits(m, float_text(m)) + ":" + two_digits(s, float_text(s));
}

std::string GameManager::ReadBestTime() const {
    return ReadBestTime(runtime().store().get_int(Keys::MySelected_Level));
}

std::string GameManager::ReadCurrentTIme() const {
    const float s = std::floor(countdown.seconds);
    return two_digits(countdown.minutes, float_text(countdown.minutes)) + ":" +
           two_digits(s, whole_seconds_text(s));
}

std::string GameManager::ReadTotalTime() const {
    const Level_Settings* level = run.LevelSettings.get();
    if (!level) return "00:00";
    const float s = std::floor(level->Total_seconds);
    return two_digits(level->Total_minutes, float_text(level->Total_minutes)) + ":" +
           two_digits(s, whole_seconds_text(s));
}

void GameManager::StarStatus() {
    host::SettingsStore& store = runtime().store();
    // The number of bestTime entries sets the number of rows. A star array shorter than that
    // yields an empty reference here, which Show ignores, so the arrays need not be equally long.
    auto at = [](const ObjectArray& a, std::size_t i) {
        return i < a.size() ? a[i] : host::Ref<host::Object>();
    };
    for (std::size_t i = 0; i < stars.bestTime.size(); ++i) {
        if (host::Text* t = stars.bestTime[i].get()) t->text = ReadBestTime(static_cast<int>(i));
        const int earned = store.get_int(Keys::Star(static_cast<int>(i)));
        // A stored value outside 0 to 3 leaves the row's stars as the scene has them. Within the
        // range the stars add up: 2 shows the first and second and hides the third.
        if (earned < 0 || earned > 3) continue;
        Show(at(stars.star1Level, i), earned >= 1);
        Show(at(stars.star2Level, i), earned >= 2);
        Show(at(stars.star3Level, i), earned >= 3);
    }
}

void GameManager::Continue() {
    Show(screens.Panel_LevelFailed, false);
    Show(screens.Panel_GamePlay, true);
    Show(screens.Panel_Blocker, false);
    Game_Manager::Instance(runtime()).IsPopup = false;
    playBGMusic();
    // Without clearing Display_Ad_Once, ResultAdsOnce would return at once on the next result
    // after a revive.
    runState.Display_Ad_Once = countdownState.IsOnce_HurryUp = countdownState.IsOnce_Alert = false;
    invoke_later(&GameManager::StartCounter, 2);
    TimeMode();
    TaskMode();
    Ad_Handler("HideBanner");
}

void GameManager::RewardSuccess() {
    Continue();
}
void GameManager::RewardFail() {}

void GameManager::Ad_Handler(const std::string& Call) {
    if (Call == "initialize")
        runtime().store().set_int(Keys::ConsentSet, 1);
    else if (Call == "ShowBanner")
        invoke_later(&GameManager::Banner_Ad, 0.5);
    else if (Call == "EnterGamePlay" || Call == "EnterMenu")
        invoke_later(&GameManager::Interstitial_Ad, 2);
    // "HideBanner", "Success", "Failure", "Draw", "AdPopup" and "ShowRewardedAd" have no effect
    // here.
}

void GameManager::Banner_Ad() {}
void GameManager::Interstitial_Ad() {}

void GameManager::Ad_Event_Manager() {
    runtime().log().info("ads_Mediator");
    if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance(runtime()).get()) {
        ads->Show_Interstitial();
        // TaskCompleted calls this before the gem shower leads to NextTask, so both numbers still
        // belong to the chore just finished. They count from 0, unlike the day shown to the
        // player.
        ads->LevelComplete_Event(plan.curr_Task_No, plan.curr_Day_No);
    }
}
