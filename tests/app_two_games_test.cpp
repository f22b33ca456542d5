// Two games in one process: each runtime keeps its own controller, action buttons, ad mediator,
// fetch helper, popup gate and shared flags, so a game made beside another neither takes the
// other's for its own nor destroys itself as a duplicate; and two scenarios played at once on two
// threads give the transcripts each gives alone.
#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "chores/InteractionButtonHandler.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "core/StaticVariables.hpp"
#include "services/Ads_Mediator.hpp"
#include "services/WebRequests.hpp"

namespace {

// ---- the slot table ----

struct Counter {
    int n = 0;
};
struct Other {
    std::string text = "made";
};
template <int K>
struct Filler {
    int k = K;
};

template <int... K>
void fill(host::RuntimeSlots& slots, std::integer_sequence<int, K...>) {
    (void)(slots.get<Filler<K>>().k + ...);
}

TEST(TwoGamesSlots, EachTypeHasOneValueMadeOnFirstUseThatStaysWhereItIs) {
    host::RuntimeSlots slots;
    Counter& counter = slots.get<Counter>();
    EXPECT_EQ(counter.n, 0);
    counter.n = 3;
    EXPECT_EQ(slots.get<Other>().text, "made") << "a type of its own, value-initialised";
    // Many later types must not move the first one: callers keep references across frames.
    fill(slots, std::make_integer_sequence<int, 64>{});
    EXPECT_EQ(&slots.get<Counter>(), &counter);
    EXPECT_EQ(counter.n, 3);
    EXPECT_EQ(slots.get<Filler<63>>().k, 63);
}

// ---- two runtimes side by side on one thread ----

class TwoGames : public ::testing::Test {
protected:
    std::unique_ptr<host::Runtime> a = app::make_game_runtime();
    std::unique_ptr<host::Runtime> b = app::make_game_runtime();

    /// An object of its own in rt with a T on it; T's creation runs at once.
    template <class T>
    static T& make(host::Runtime& rt, const char* name) {
        return rt.create_object(name).add_component<T>();
    }
};

TEST_F(TwoGames, EachRuntimeKeepsTheFirstControllerItMadeAndLosesOnlyItsOwn) {
    GameManager& first = make<GameManager>(*a, "GameManager");
    GameManager& second = make<GameManager>(*b, "GameManager");
    a->step(0.02);
    b->step(0.02);
    ASSERT_NE(b->find("GameManager"), nullptr) << "not a duplicate of the other game's";
    EXPECT_EQ(GameManager::Instance(*a).get(), &first);
    EXPECT_EQ(GameManager::Instance(*b).get(), &second);

    // A duplicate within one runtime still removes itself.
    make<GameManager>(*b, "Duplicate");
    b->step(0.02);
    EXPECT_EQ(b->find("Duplicate"), nullptr);
    EXPECT_EQ(GameManager::Instance(*b).get(), &second);

    a->destroy(first.object());
    a->step(0.02);
    EXPECT_FALSE(GameManager::Instance(*a));
    EXPECT_EQ(GameManager::Instance(*b).get(), &second) << "the other game's controller stays";
}

TEST_F(TwoGames, EachRuntimeHasItsOwnActionButtonsMediatorAndFetchHelper) {
    auto& handler_a = make<InteractionButtonHandler>(*a, "Buttons");
    auto& handler_b = make<InteractionButtonHandler>(*b, "Buttons");
    auto& mediator_a = make<Ads_Mediator>(*a, "Ads_Mediator");
    auto& mediator_b = make<Ads_Mediator>(*b, "Ads_Mediator");
    a->step(0.02);
    b->step(0.02);
    EXPECT_EQ(InteractionButtonHandler::Instance(*a).get(), &handler_a);
    EXPECT_EQ(InteractionButtonHandler::Instance(*b).get(), &handler_b);
    EXPECT_EQ(Ads_Mediator::Instance(*a), &mediator_a);
    EXPECT_EQ(Ads_Mediator::Instance(*b), &mediator_b);
    EXPECT_TRUE(Ads_Mediator::instantiated(*a));
    EXPECT_TRUE(Ads_Mediator::instantiated(*b));

    WebRequests::StopAllRequests(*a);
    WebRequests::StopAllRequests(*b);
    WebRequestsHost* fetch_a = WebRequests::Instance(*a).get();
    WebRequestsHost* fetch_b = WebRequests::Instance(*b).get();
    ASSERT_NE(fetch_a, nullptr);
    ASSERT_NE(fetch_b, nullptr);
    EXPECT_EQ(&fetch_a->runtime(), a.get());
    EXPECT_EQ(&fetch_b->runtime(), b.get());

    // One game going takes nothing of the other's with it.
    a.reset();
    EXPECT_EQ(InteractionButtonHandler::Instance(*b).get(), &handler_b);
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance(*b).get(), &mediator_b);
    EXPECT_EQ(WebRequests::Instance(*b).get(), fetch_b);
}

TEST_F(TwoGames, ThePopupGateAndTheSharedFlagsAreEachGamesOwn) {
    Game_Manager::Instance(*a).IsPopup = true;
    StaticVariables::Is_Level_Complete(*a) = true;
    StaticVariables::IsCaseCompleted(*a) = true;
    StaticVariables::Level_ID(*a) = 12;
    StaticVariables::Is_Interstitial_Avalible(*a) = true;
    StaticVariables::RateUS_NewShow_Pref(*a) = "changed";
    Ads_Mediator::IsPersistent(*a) = false;

    EXPECT_FALSE(Game_Manager::Instance(*b).IsPopup);
    EXPECT_FALSE(StaticVariables::Is_Level_Complete(*b));
    EXPECT_FALSE(StaticVariables::IsCaseCompleted(*b));
    EXPECT_EQ(StaticVariables::Level_ID(*b), 0);
    EXPECT_FALSE(StaticVariables::Is_Interstitial_Avalible(*b));
    EXPECT_EQ(StaticVariables::RateUS_NewShow_Pref(*b), "DontShowMeAgain");
    EXPECT_TRUE(Ads_Mediator::IsPersistent(*b));
    EXPECT_TRUE(Game_Manager::Instance(*a).IsPopup) << "and the first keeps what it was given";
}

// ---- two scenarios at once ----

std::string source_file(const std::string& relative) {
    return std::string(CHORES_SOURCE_DIR) + "/" + relative;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A scenario's transcript and what went to its error stream, with its exit status.
struct ScenarioRun {
    int status = -1;
    std::string transcript;
    std::string errors;
};

ScenarioRun play(const std::string& name) {
    ScenarioRun run;
    std::vector<std::string> problems;
    const auto s = app::read_scenario(source_file("data/scenarios/" + name + ".json"), problems);
    if (!s) {
        for (const auto& p : problems)
            run.errors += p + "\n";
        return run;
    }
    std::ostringstream out, err;
    run.status = app::run_scenario(*s, out, err);
    run.transcript = out.str();
    run.errors = err.str();
    return run;
}

// Pairs that between them bring up the menu, the house and its chores, the controller and the
// action buttons, the ad mediator with its interstitial and the cross-promotion panel.
struct Pair {
    const char* first;
    const char* second;
};
class TwoScenariosAtOnce : public ::testing::TestWithParam<Pair> {};

TEST_P(TwoScenariosAtOnce, GiveTheTranscriptsEachGivesAlone) {
    const std::vector<std::string> names = {GetParam().first, GetParam().second};
    std::vector<ScenarioRun> alone;
    for (const std::string& name : names) {
        alone.push_back(play(name));
        ASSERT_EQ(alone.back().status, 0) << name << ": " << alone.back().errors;
        EXPECT_EQ(alone.back().transcript,
                  read_text(source_file("data/scenarios/" + name + ".expected")))
            << name << " alone";
    }

    std::vector<ScenarioRun> together(names.size());
    {
        // Both start together, so their frames interleave rather than run one after the other.
        std::latch start(static_cast<std::ptrdiff_t>(names.size()));
        std::vector<std::jthread> games;
        for (std::size_t i = 0; i < names.size(); ++i)
            games.emplace_back([&, i] {
                start.arrive_and_wait();
                together[i] = play(names[i]);
            });
    }  // the threads are joined here
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(together[i].status, 0) << names[i] << ": " << together[i].errors;
        EXPECT_EQ(together[i].errors, alone[i].errors) << names[i];
        EXPECT_EQ(together[i].transcript, alone[i].transcript) << names[i] << " beside another";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TwoScenariosAtOnce,
                         ::testing::Values(Pair{"day_one", "father_chores"},
                                           Pair{"day_one", "day_one"},
                                           Pair{"ads_interstitial", "action_buttons"},
                                           Pair{"house_ads", "fail_and_revive"}),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             return std::string(info.param.first) + "_and_" + info.param.second;
                         });

}  // namespace
