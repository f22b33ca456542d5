// One chore played against the clock in a small house built in code: the countdown and its
// messages, running out of time, the revive and its countdown, the level-complete screen with its
// stars and best times, and the guard that keeps the result screens from vibrating twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/chore_world.hpp"

namespace {

using chore_test::ChoreWorld;
using ::testing::Contains;
using ::testing::Each;
using ::testing::IsEmpty;
using ::testing::Not;

/// A day of one chore of the mother's (time-based when minutes and seconds are given).
class LevelRun : public ChoreWorld {
protected:
    // Plays a one-chore day against the given limit. The level's settings are changed before
    // play() builds the controller, and the optional fields callback runs last, so a test can
    // override anything set here, including the one-chore plan.
    GameManager& timed(float minutes, float secs,
                       const std::function<void(GameManager&)>& fields = {}) {
        Level_Settings& s = settings(0, 0);
        s.is_TimeBased = true;
        s.Total_minutes = minutes;
        s.Total_seconds = secs;
        return play([&](GameManager& g) {
            g.plan.List_TaskToPerform_PerDay = {1};
            g.plan.List_All_Payable_Tasks = {chore(0, 0)};
            if (fields) fields(g);
        });
    }

    /// Runs frames until the time is over (at most `limit` seconds); the game time it took.
    double until_time_over(double limit) {
        // Steps in frames of 0.02 s, so a limit of 45 allows about 2250 frames. The loop ends
        // early once msgs[0] is up, which makes the returned time the sign of success: a countdown
        // that never ends returns roughly the limit. If msgs[0] is already up on entry, no frame
        // runs and the result is 0.
        const double from = rt.clock().time();
        for (int i = 0; i < static_cast<int>(limit / 0.02) && !shown(msgs[0]); ++i) {
            rt.step(0.02);
            // Only changes are recorded, so a text that stands for fifty frames appears once. The
            // list is not cleared here, so a test that calls this twice must clear it in between
            // to judge the second run alone.
            if (displays.empty() || displays.back() != time_text->text)
                displays.push_back(time_text->text);
        }
        return rt.clock().time() - from;
    }

    // Counts only buzzes of exactly 100, the value these tests expect from a result screen, so
    // buzzes of other values do not disturb the count. The two buzzes() calls must refer to the
    // same container for the iterators to match.
    [[nodiscard]] int result_buzzes() {
        return static_cast<int>(std::count(buzzes().begin(), buzzes().end(), 100));
    }

    std::vector<std::string> displays;  // every text the countdown showed, in order
};

// ---- the countdown ----

TEST_F(LevelRun, AChoreFinishedInTimeStopsItsClockBehindTheCompleteScreen) {
    // About 6.1 of the 20 seconds are used when the text is copied. The 30 seconds after that
    // would run the clock out if it were still going, which would both change the text and bring
    // up the failed screen.
    GameManager& gm = timed(0, 20);
    seconds(5);
    for (int id = 0; id < 3; ++id)
        gm.SubTaskComplete(id);
    seconds(1.1);  // TaskCompleted, one second after the last sub-task
    const std::string stopped_at = time_text->text;
    seconds(30);  // well past the chore's time
    EXPECT_TRUE(shown(level_complete));
    EXPECT_FALSE(shown(level_failed)) << "a finished chore does not fail afterwards";
    EXPECT_EQ(time_text->text, stopped_at);
}

TEST_F(LevelRun, AMinuteLevelHurriesAtThirtyAlertsAtTenAndFailsTwoSecondsAfterZero) {
    timed(0, 59);
    ASSERT_TRUE(shown(time_down));
    std::string hurried_at, alerted_at;
    // The 70-second bound keeps the test from hanging if the time never runs out. Each text is
    // captured on the first frame where its signal is seen, hence the empty() checks.
    while (!shown(msgs[0]) && rt.clock().time() < 70) {
        rt.step(0.02);
        if (hurried_at.empty() && shown(msgs[2])) hurried_at = time_text->text;
        if (alerted_at.empty() && alert_sfx->plays() > 0) alerted_at = time_text->text;
    }
    // Either neighbour is accepted because the message and the text are read after a whole frame,
    // by which time the display may already have moved on to the next second.
    EXPECT_THAT(hurried_at, ::testing::AnyOf("00:30", "00:29"));
    EXPECT_THAT(alerted_at, ::testing::AnyOf("00:10", "00:09"));
    // This reads the absolute clock, so it relies on the test starting at zero. It allows 59
    // seconds plus one 0.02 frame, give or take two and a half frames.
    EXPECT_NEAR(rt.clock().time(), 0.02 + 59, 0.05);
    EXPECT_EQ(time_text->text, "00:00");
    EXPECT_TRUE(shown(msgs[0]));
    EXPECT_FALSE(shown(msgs[2])) << "one message at a time";
    EXPECT_EQ(alert_sfx->plays(), 1);

    // The two waits bracket the delay: no failed screen 1.9 s after zero, but one at 2.0 s.
    seconds(1.9);
    EXPECT_FALSE(shown(level_failed));
    seconds(0.1);
    EXPECT_TRUE(shown(level_failed));
    EXPECT_TRUE(shown(blocker));
    EXPECT_FALSE(shown(hud));
    EXPECT_TRUE(Game_Manager::Instance(rt).IsPopup);
    seconds(5);
    EXPECT_EQ(time_text->text, "00:00") << "the countdown stays over";
}

// The sound and music fields are the raw stored values, where 0 means on and 1 means off. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct AlertCase {
    const char* name;
    int sound, music;
    bool alert;
};
// GoogleTest prints parameters through this operator; without it a failure would show the raw
// bytes of the struct. The other case types below do the same.
std::ostream& operator<<(std::ostream& os, const AlertCase& c) {
    return os << c.name;
}

class CountdownAlert : public LevelRun, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(CountdownAlert, SoundsOnlyWithSoundAndMusicOn) {
    const AlertCase& c = GetParam();
    rt.store().set_int(Keys::Sound, c.sound);
    rt.store().set_int(Keys::Music, c.music);
    timed(0, 15);
    // Six of the fifteen seconds leave about nine: past the ten-second alert, but well before the
    // time is over.
    seconds(6);
    EXPECT_EQ(alert_sfx->plays(), c.alert ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountdownAlert,
                         ::testing::Values(AlertCase{"BothOn", 0, 0, true},
                                           AlertCase{"SoundOff", 1, 0, false},
                                           AlertCase{"MusicOff", 0, 1, false},
                                           AlertCase{"BothOff", 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelRun, AThreeMinuteLevelCountsDownInTwoDigitMinutesAndSeconds) {
    timed(2, 59);
    const double took = until_time_over(200);

    // Each minute runs from 59 down to zero, so the three of them take 3 x 59 = 177 seconds. The
    // 200-second limit leaves room to notice a countdown that is too slow.
    EXPECT_NEAR(took, 177, 0.2);
    const std::regex two_by_two(R"(\d\d:\d\d)");
    for (const std::string& d : displays)
        EXPECT_TRUE(std::regex_match(d, two_by_two)) << d;
    // The first text is recorded after a frame has passed, when 2:59 already reads 02:58, and a
    // new minute likewise first shows as :58. A text ending in :59 would mean the roll-over had
    // changed.
    EXPECT_THAT(displays, Each(Not(::testing::EndsWith(":59"))));
    for (const char* d : {"02:58", "02:45", "02:00", "01:58", "01:00", "00:09", "00:00"})
        EXPECT_THAT(displays, Contains(d));
    // Walking the list backwards must give rising texts. Plain string order equals time order here
    // only because both fields are padded to two digits, which the regex check above confirms.
    EXPECT_TRUE(std::is_sorted(displays.rbegin(), displays.rend()))
        << "the countdown only goes down";
}

TEST_F(LevelRun, TheCountdownStandsStillWhileTheStoryIsUp) {
    Level_Settings& s = settings(0, 0);
    s.is_TimeBased = true;
    // Uses controller() rather than play(), so the story stays on screen. No limit is set either,
    // so the 00:59 below comes from the default settings; five running seconds would have brought
    // it to about 00:54.
    controller([&](GameManager& g) {
        g.plan.List_TaskToPerform_PerDay = {1};
        g.plan.List_All_Payable_Tasks = {chore(0, 0)};
    });
    seconds(5);
    EXPECT_TRUE(shown(story));
    EXPECT_EQ(time_text->text, "00:59");
}

TEST_F(ChoreWorld, ShowMessageShowsOneMessageOrNone) {
    GameManager& gm = controller([](GameManager& g) { g.screens.IsGamePlay = false; });
    const struct {
        int index;
        int shown_index;  // -1: none
    } cases[] = {{2, 2}, {0, 0}, {1, 1}, {3, -1}, {-1, -1}, {100, -1}};
    for (const auto& c : cases) {
        // All messages are switched on before each call, so the check proves that the others get
        // hidden and not merely that they were never shown. Indexes outside 0 to 2, negative ones
        // included, must leave none up.
        for (const auto& m : msgs)
            m->set_active(true);
        gm.Show_Message(c.index);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown(msgs[static_cast<std::size_t>(i)]), i == c.shown_index)
                << "index " << c.index << ", message " << i;
    }
}

// ---- the revive ----

TEST_F(LevelRun, ContinueRestartsTheFullTimeWithItsMessagesAndCountsDownTwoSecondsLater) {
    // The limit of 40 is above both the thirty-second and ten-second marks, so the first play uses
    // up its hurry message and its alert. Seeing them again after the revive therefore proves they
    // were reset.
    GameManager& gm = timed(0, 40);
    until_time_over(45);
    seconds(2);
    ASSERT_TRUE(shown(level_failed));
    ASSERT_EQ(alert_sfx->plays(), 1);

    gm.Continue();
    EXPECT_FALSE(shown(level_failed));
    EXPECT_TRUE(shown(hud));
    EXPECT_FALSE(shown(blocker));
    frames(1);
    EXPECT_EQ(time_text->text, "00:39") << "the full time again";

    // The revive countdown: three frames of a second each, two seconds after Continue.
    seconds(1.96);
    // One frame and 1.96 s have passed since Continue, 1.98 s in all, so the picture is still
    // hidden; the next 0.02 s frame reaches two seconds.
    EXPECT_FALSE(shown(&counter_image->object()));
    frames(1);
    EXPECT_TRUE(shown(&counter_image->object()));
    EXPECT_TRUE(shown(blocker));
    std::vector<std::string> pictures;
    // At most 200 frames, or four seconds, which is enough for three pictures of a second each.
    // Only changes of sprite are recorded, so each picture is listed once.
    for (int i = 0; i < 200 && shown(&counter_image->object()); ++i) {
        rt.step(0.02);
        if (counter_image->sprite &&
            (pictures.empty() || pictures.back() != counter_image->sprite->name))
            pictures.push_back(counter_image->sprite->name);
    }
    EXPECT_THAT(pictures, ::testing::ElementsAre("Count_3", "Count_2", "Count_1"));
    // The loop above also stops at its frame bound, so this check tells a countdown that really
    // ended from one that was cut off.
    EXPECT_FALSE(shown(&counter_image->object()));
    EXPECT_TRUE(shown(&start_button->object()));
    EXPECT_TRUE(Game_Manager::Instance(rt).IsPopup);
    EXPECT_TRUE(shown(tutorial)) << "before the first completion the tutorial follows";

    // The play after the revive hurries and alerts again.
    Game_Manager::Instance(rt).IsPopup = false;
    // Without this, the 00:29 recorded in the first play would satisfy the check below even if the
    // second play never got there.
    displays.clear();
    until_time_over(45);
    EXPECT_THAT(displays, Contains("00:29"));
    // The count runs on from the first play: one alert before the revive and one after it.
    EXPECT_EQ(alert_sfx->plays(), 2);
    EXPECT_EQ(time_text->text, "00:00");
}

TEST_F(LevelRun, AReviveCountdownWithoutPicturesEndsAtOnce) {
    // With an empty picture list there is nothing to count through, so the start button must
    // appear on the frame the countdown falls due, without an error being logged.
    GameManager& gm = timed(0, 20, [](GameManager& g) { g.countdown.Counter_Texture.clear(); });
    until_time_over(25);
    seconds(2);
    gm.Continue();
    seconds(2);
    frames(1);

    EXPECT_FALSE(shown(&counter_image->object()));
    EXPECT_TRUE(shown(&start_button->object()));
    EXPECT_EQ(errors(), 0);
}

// ---- the level-complete screen ----

/// A completed chore's results read while the story is up (the clock stands still), with the
/// player at level 4 of 8 and the tutorial done unless told otherwise.
class Results : public LevelRun {
protected:
    // The store is filled before the controller is created, so the values are in place when it
    // starts. Because controller() leaves the story up, countdown values that a test writes
    // afterwards stay exactly as written until LevelComplete reads them.
    GameManager& ready(int collisions, int how_to_play = 1) {
        rt.store().set_int(Keys::MySelected_Level, 4);
        rt.store().set_int(Keys::HowToPlay, how_to_play);
        GameManager& gm = controller([&](GameManager& g) {
            g.plan.List_TaskToPerform_PerDay = {1};
            g.plan.List_All_Payable_Tasks = {chore(0, 0)};
            for (host::Object* level : chores[0])
                g.run.AllGamePlay_Levels.emplace_back(level);
            g.stars.CalculateStars = true;
            g.run.CollisionCount = collisions;
        });
        rt.step(0.02);
        return gm;
    }
};

// Only one star object is expected for a result: star3 alone stands for three stars, not star1,
// star2 and star3 together.
struct StarCase {
    const char* name;
    int collisions;
    int star_shown;  // 1..3, 0: none
    int stored;      // "Star5"; -1: not written
};
std::ostream& operator<<(std::ostream& os, const StarCase& c) {
    return os << c.name;
}

class StarsByCollisions : public Results, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarsByCollisions, AreStoredForTheLevelSelectedNext) {
    const StarCase& c = GetParam();
    GameManager& gm = ready(c.collisions);
    // The time left is set by hand to 1:30, and must come back from the store unchanged as 1 and
    // 30.
    gm.countdown.minutes = 1;
    gm.countdown.seconds = 30;
    gm.LevelComplete();

    // Level 4 was selected, so completing it selects and unlocks 5. The stars and time are filed
    // under that new number, and the checks on level 4 make sure nothing is written under the old
    // one.
    EXPECT_EQ(stored(Keys::MySelected_Level), 5);
    EXPECT_EQ(stored(Keys::Unlocked_Level(5)), 1);
    EXPECT_EQ(shown(star1), c.star_shown == 1);
    EXPECT_EQ(shown(star2), c.star_shown == 2);
    EXPECT_EQ(shown(star3), c.star_shown == 3);
    EXPECT_EQ(stored(Keys::Star(5)), c.stored);
    EXPECT_FALSE(rt.store().has(Keys::Star(4)));
    EXPECT_FLOAT_EQ(rt.store().get_float(Keys::Minutes(5)), 1.0f);
    EXPECT_FLOAT_EQ(rt.store().get_float(Keys::Seconds(5)), 30.0f);
    EXPECT_FALSE(rt.store().has(Keys::Minutes(4)));
}

// From 0 to 2 collisions the stars are three minus the count. Three or more, or a negative count,
// earn none, and -99 is then expected when the star key is read back.
INSTANTIATE_TEST_SUITE_P(Cases, StarsByCollisions,
                         ::testing::Values(StarCase{"NoCollision", 0, 3, 3},
                                           StarCase{"One", 1, 2, 2}, StarCase{"Two", 2, 1, 1},
                                           StarCase{"Three", 3, 0, -99},
                                           StarCase{"Many", 9, 0, -99},
                                           StarCase{"Negative", -1, 0, -99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Results, LevelCompleteRunsOnceAndPaysOnce) {
    rt.store().set_int(Keys::MyBalance, 10);
    GameManager& gm = ready(0);
    gm.LevelComplete();
    // Ten more seconds give a repeated completion time to show itself: a second run would make the
    // balance 110 instead of 10 + 50 = 60, and the selected level 6 instead of 5.
    seconds(10);

    EXPECT_EQ(stored(Keys::MyBalance), 60);
    EXPECT_EQ(complete_sfx->plays(), 1);
    EXPECT_EQ(stored(Keys::MySelected_Level), 5) << "the next level is selected once";
    EXPECT_TRUE(shown(level_complete));
    EXPECT_FALSE(shown(game_complete));
    EXPECT_FALSE(shown(time_down));
}

// Both ways a chore ends paid (its last task done, or the level's own completion) show the pay
// beside the balance.
class ChorePay
    : public Results,
      public ::testing::WithParamInterface<std::pair<const char*, void (GameManager::*)()>> {};

// The parameter pairs a test name with a pointer to the member function that ends the chore, so
// both routes go through the same checks.
TEST_P(ChorePay, ShowsOnTheCompleteScreenBesideTheBalance) {
    rt.store().set_int(Keys::MyBalance, 10);
    auto& balance = rt.create_object("Cash", level_complete).add_component<host::Text>();
    auto& paid = rt.create_object("Reward", level_complete).add_component<host::Text>();
    GameManager& gm = ready(0);
    gm.rewards.MyBalanceDisplay_LevelComplete = &balance;
    gm.rewards.RewardDisplay_LevelComplete = &paid;
    (gm.*GetParam().second)();
    // The wait covers a route that reaches the complete screen some time after the call instead of
    // within it.
    seconds(10);

    EXPECT_EQ(stored(Keys::MyBalance), 60);
    EXPECT_EQ(balance.text, "60");
    EXPECT_EQ(paid.text, "+50") << "what this chore paid, not the balance";
}

// LevelComplete also has an overload that takes a delay, so the cast is needed to pick the one
// without arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChorePay,
    ::testing::Values(std::pair{"TaskCompleted", &GameManager::TaskCompleted},
                      std::pair{"LevelComplete",
                                static_cast<void (GameManager::*)()>(&GameManager::LevelComplete)}),
    [](const auto& info) { return std::string(info.param.first); });

// The draw screen shows its pay beside the balance too, and says so when nothing went in.
struct DrawPayCase {
    const char* name;
    int balance_before;
    int balance_after;
    const char* paid;
};
std::ostream& operator<<(std::ostream& os, const DrawPayCase& c) {
    return os << c.name;
}

class DrawPay : public Results, public ::testing::WithParamInterface<DrawPayCase> {};

// The paid text must show what was really added to the balance, which can be less than the draw's
// usual 25.
TEST_P(DrawPay, ShowsOnTheDrawScreenBesideTheBalance) {
    const DrawPayCase& c = GetParam();
    rt.store().set_int(Keys::MyBalance, c.balance_before);
    auto& balance = rt.create_object("Cash", level_draw).add_component<host::Text>();
    auto& paid = rt.create_object("Reward", level_draw).add_component<host::Text>();
    GameManager& gm = ready(0);
    gm.rewards.MyBalanceDisplay_LevelDraw = &balance;
    gm.rewards.RewardDisplay_LevelDraw = &paid;
    gm.LevelDraw();

    EXPECT_TRUE(shown(level_draw));
    EXPECT_EQ(stored(Keys::MyBalance), c.balance_after);
    EXPECT_EQ(balance.text, std::to_string(c.balance_after));
    EXPECT_EQ(paid.text, c.paid);
}

// The balance stops at INT_MAX instead of overflowing. From INT_MAX - 5 only 5 of the 25 fit, so
// the screen says +5; from INT_MAX nothing fits and the text replaces the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawPay,
    ::testing::Values(DrawPayCase{"PaysTwentyFive", 10, 35, "+25"},
                      DrawPayCase{"NearlyFullTakesWhatFits", INT_MAX - 5, INT_MAX, "+5"},
                      DrawPayCase{"AFullBalanceTakesNothing", INT_MAX, INT_MAX, "No reward"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Results, LevelCompleteAfterADelayWaitsForIt) {
    GameManager& gm = ready(0);
    gm.LevelComplete(2);
    // 1.98 s is one frame short of the delay, so the following frame is the first on which the
    // screen may appear.
    seconds(1.98);
    EXPECT_FALSE(shown(level_complete));
    frames(1);
    EXPECT_TRUE(shown(level_complete));
}

TEST_F(Results, TheFirstCompletionEverStartsTheLevelsFromTheFirst) {
    // A HowToPlay of 0 marks the tutorial as not yet done. Level 4 is still stored as selected,
    // yet the result must be filed under level 0, with the two stars that one collision earns, and
    // level 5 must stay untouched.
    GameManager& gm = ready(1, /*how_to_play=*/0);
    gm.LevelComplete();

    EXPECT_EQ(stored(Keys::HowToPlay), 1);
    EXPECT_EQ(stored(Keys::MySelected_Level), 0);
    EXPECT_EQ(gm.progress.MySelected_Level, 0);
    EXPECT_EQ(stored(Keys::Star(0)), 2);
    EXPECT_FALSE(rt.store().has(Keys::Star(5)));
    EXPECT_FALSE(rt.store().has(Keys::Unlocked_Level(5)));
}

// Times are what was left on the clock, so more is better. The now fields are this run's time, and
// the kept fields are what the store must hold afterwards.
struct BestTimeCase {
    const char* name;
    float best_m, best_s;  // best_m < 0: no record
    float now_m, now_s;
    float kept_m, kept_s;
    const char* previous;  // the best time as the screen shows it afterwards
    const char* current;
};
std::ostream& operator<<(std::ostream& os, const BestTimeCase& c) {
    return os << c.name;
}

class BestTime : public Results, public ::testing::WithParamInterface<BestTimeCase> {};

TEST_P(BestTime, IsReplacedOnlyByMoreTimeLeft) {
    const BestTimeCase& c = GetParam();
    // For a negative best_m the keys are left out altogether, so the case covers a missing record
    // and not a stored time of zero.
    if (c.best_m >= 0) {
        // The old record goes under level 5 because LevelComplete, starting from level 4, compares
        // with and writes to the level selected next.
        rt.store().set_float(Keys::Minutes(5), c.best_m);
        rt.store().set_float(Keys::Seconds(5), c.best_s);
    }
    GameManager& gm = ready(0);
    gm.countdown.minutes = c.now_m;
    gm.countdown.seconds = c.now_s;
    gm.LevelComplete();

    EXPECT_FLOAT_EQ(rt.store().get_float(Keys::Minutes(5)), c.kept_m);
    EXPECT_FLOAT_EQ(rt.store().get_float(Keys::Seconds(5)), c.kept_s);
    EXPECT_EQ(previous_time->text, c.previous);
    EXPECT_EQ(current_time->text, c.current);
    EXPECT_EQ(total_time->text, "00:59");
}

// Minutes decide before seconds: 1:50 must not replace 2:05 although 50 is more than 5, while 1:20
// does replace 0:50. FirstRecord shows that the fraction is kept in the store (30.6) but cut off,
// not rounded, on screen (00:30).
INSTANTIATE_TEST_SUITE_P(
    Cases, BestTime,
    ::testing::Values(BestTimeCase{"MoreSecondsSameMinute", 1, 5, 1, 20, 1, 20, "01:20", "01:20"},
                      BestTimeCase{"MoreMinutes", 0, 50, 1, 20, 1, 20, "01:20", "01:20"},
                      BestTimeCase{"FewerSecondsSameMinute", 1, 20, 1, 5, 1, 20, "01:20", "01:05"},
                      BestTimeCase{"FewerMinutesMoreSeconds", 2, 5, 1, 50, 2, 5, "02:05", "01:50"},
                      BestTimeCase{"SameTime", 1, 20, 1, 20, 1, 20, "01:20", "01:20"},
                      BestTimeCase{"FirstRecord", -1, 0, 0, 30.6f, 0, 30.6f, "00:30", "00:30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Results, StarStatusShowsEachLevelsStarsAndBestTime) {
    // Level 0 has stars but no time, level 1 has both, and level 2 has neither, so a missing value
    // of either kind is covered.
    rt.store().set_int(Keys::Star(0), 3);
    rt.store().set_int(Keys::Star(1), 1);
    rt.store().set_float(Keys::Minutes(1), 2);
    rt.store().set_float(Keys::Seconds(1), 7.8f);
    GameManager& gm = ready(0);
    ObjectArray one, two, three;
    std::vector<host::Ref<host::Text>> times;
    for (int i = 0; i < 3; ++i) {
        for (auto* a : {&one, &two, &three})
            a->emplace_back(&rt.create_object("star", canvas));
        times.emplace_back(&rt.create_object("time", canvas).add_component<host::Text>());
    }
    // The four lists run in parallel: entry i of each belongs to level i, so they need the same
    // length and order.
    gm.stars.star1Level = one;
    gm.stars.star2Level = two;
    gm.stars.star3Level = three;
    gm.stars.bestTime = times;
    gm.StarStatus();

    EXPECT_EQ(times[0]->text, "00:00") << "a level without a record";
    EXPECT_EQ(times[1]->text, "02:07");
    EXPECT_EQ(times[2]->text, "00:00");
    // Rows are levels and columns the first, second and third star. Here the stars add up, so
    // three stars light all three objects, unlike the complete screen, where one object stands for
    // the whole result. The 7.8 seconds above are cut to 07.
    const bool expected[3][3] = {{true, true, true}, {true, false, false}, {false, false, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(one[i]), expected[i][0]) << "level " << i;
        EXPECT_EQ(shown(two[i]), expected[i][1]) << "level " << i;
        EXPECT_EQ(shown(three[i]), expected[i][2]) << "level " << i;
    }
}

// ---- the ad hooks of the result screens ----

TEST_F(Results, OnlyTheFirstResultScreenVibratesUntilContinue) {
    GameManager& gm = ready(0);
    gm.GameOver();
    EXPECT_EQ(result_buzzes(), 1);
    gm.LevelComplete();
    gm.LevelDraw();
    gm.GameOver();
    EXPECT_EQ(result_buzzes(), 1);

    // Continue lifts the guard, so the next result screen buzzes once more, whichever it is, and
    // the one after it is silent again.
    gm.Continue();
    gm.LevelDraw();
    EXPECT_EQ(result_buzzes(), 2);
    gm.GameOver();
    EXPECT_EQ(result_buzzes(), 2);
}

TEST_F(Results, ResultScreensDoNotVibrateWithVibrationOff) {
    // As with sound and music, a stored 1 means off.
    rt.store().set_int(Keys::Vibration, 1);
    GameManager& gm = ready(0);
    gm.GameOver();
    // Continue lifts the guard between the two screens, so the silence of the second one comes
    // from the setting and not from the guard. The check below covers buzzes of every value, not
    // just 100.
    gm.Continue();
    gm.LevelComplete();
    EXPECT_THAT(buzzes(), IsEmpty());
}

}  // namespace
