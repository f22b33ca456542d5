// The game controller's scene loading: the loading screen of a real load (a real second, then the
// background load's progress), the three-second pseudo load of one-scene play, and the popup gate
// across a load of the game's own scenes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/level/build_list.hpp"
#include "tests/core_controller_world.hpp"

namespace {

using core_test::ControllerWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds nothing to the shared world and gives these tests a suite of their own. Time is counted in
// frames of a quarter second, so frames(4) is one second, and the first frame after creation runs
// the controller's start step.
class ControllerLoad : public ControllerWorld {};

TEST_F(ControllerLoad, LoadSceneStopsTheSoundsAndPutsUpTheLoadingScreen) {
    GameManager& gm = controller();
    frames(1);
    // Starts a second sound beside the music, so the load has to stop effects as well.
    gm.play_Throw();
    // A scale other than 1 makes the reset visible; with the default, the check for 1.0 below
    // would prove nothing.
    rt.clock().set_time_scale(0.25);

    gm.LoadScene(1);
    EXPECT_FALSE(bg_music->is_playing());
    EXPECT_FALSE(throw_sfx->is_playing());
    EXPECT_DOUBLE_EQ(rt.clock().time_scale(), 1.0);
    EXPECT_TRUE(shown(loading));
    EXPECT_TRUE(shown(loading_camera));
    for (const auto& c : characters)
        EXPECT_FALSE(shown(c.get())) << c->name();
    EXPECT_TRUE(popup());
}

// The text, the ring and the bar, frame by frame, with the world kept across the load so that the
// last frame's values can be read after the scene has changed.
TEST_F(ControllerLoad, ShowsNothingForARealSecondThenHalfAtHalfwayAndFullWhenLoaded) {
    keep_world();
    rt.set_load_frames(2);  // progress 0.45, then 0.9
    GameManager& gm = controller();
    frames(1);

    gm.LoadScene(1);
    // Has to follow LoadScene, which sets the scale back to 1; a zero set earlier would be
    // overwritten and the wait would no longer be told apart from game time.
    rt.clock().set_time_scale(0);  // the wait is in real time
    // Three steps make 0.75 s, short of the second, so text, bar and ring still hold the values
    // the world gave them.
    for (int i = 0; i < 3; ++i) {
        rt.step(0.25);
        EXPECT_EQ(percentage->text, "--") << "frame " << i;
        EXPECT_FLOAT_EQ(bar->fill_amount(), 0.3f);
        EXPECT_FLOAT_EQ(ring->fill_amount(), 0.3f);
    }
    EXPECT_THAT(scenes.built, IsEmpty());

    rt.step(0.25);  // one real second: the load starts
    EXPECT_EQ(percentage->text, "0%");
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0);
    EXPECT_FLOAT_EQ(ring->fill_amount(), 0);

    // The display divides progress by 0.9, the value at which a load is ready: 0.45 / 0.9 = 0.5.
    // The fills are compared with a tolerance because that scaling is not exact in floating point.
    rt.step(0.25);  // progress 0.45
    EXPECT_EQ(percentage->text, "50%");
    EXPECT_NEAR(bar->fill_amount(), 0.5f, 1e-4);
    EXPECT_NEAR(ring->fill_amount(), 0.5f, 1e-4);
    EXPECT_THAT(scenes.built, IsEmpty());

    rt.step(0.25);  // progress 0.9: the scene comes at the end of this frame
    EXPECT_THAT(scenes.built, ElementsAre(1));
    EXPECT_EQ(rt.active_scene(), 1);
    EXPECT_EQ(percentage->text, "100%");
    EXPECT_NEAR(bar->fill_amount(), 1.0f, 1e-4);
    EXPECT_NEAR(ring->fill_amount(), 1.0f, 1e-4);
    EXPECT_FALSE(GameManager::Instance(rt)) << "the controller went with its scene";
}

// Percentages along a load of n frames: nearest integer of progress x 111.1111.
struct PercentCase {
    const char* name;
    // Progress climbs to 0.9 in this many equal steps; three frames give 0.3, 0.6 and 0.9.
    int load_frames;
    std::vector<std::string> texts;  // one a frame from the start of the load
};
// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PercentCase& c) {
    return os << c.name;
}

class ControllerLoadPercent : public ControllerWorld,
                              public ::testing::WithParamInterface<PercentCase> {};

TEST_P(ControllerLoadPercent, TextRoundsToTheNearestWholePercent) {
    keep_world();
    rt.set_load_frames(GetParam().load_frames);
    GameManager& gm = controller();
    frames(1);
    gm.LoadScene(1);
    // Uses up 0.75 s of the one-second wait, so the loop's first step is the one that starts the
    // load and the first text collected is "0%".
    frames(3);
    std::vector<std::string> texts;
    // Stops once the scene is built. The limit of 40 steps, ten seconds, turns a load that never
    // ends into a failed comparison instead of an endless loop.
    for (int i = 0; i < 40 && scenes.built.empty(); ++i) {
        rt.step(0.25);
        texts.push_back(percentage->text);
    }
    // Comparing whole lists checks the number of frames along with each text.
    EXPECT_EQ(texts, GetParam().texts);
}

// With three frames the products are 33.3, 66.7 and 100, and the "67%" tells rounding from cutting
// off. Each list has one text more than the load has frames, for the "0%" at its start.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ControllerLoadPercent,
    ::testing::Values(PercentCase{"OneFrame", 1, {"0%", "100%"}},
                      PercentCase{"ThreeFrames", 3, {"0%", "33%", "67%", "100%"}},
                      PercentCase{"FourFrames", 4, {"0%", "25%", "50%", "75%", "100%"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerLoad, RingFollowsOnlyWhenThereIsAPercentageText) {
    keep_world();
    rt.set_load_frames(2);
    // The callback changes the fields before the controller is created. The text object itself
    // stays in the world, so the test can see that it is left untouched.
    GameManager& gm =
        controller([](GameManager& g) { g.loading.loading_Percentage_Display = nullptr; });
    frames(1);
    gm.LoadScene(1);
    // Four frames for the wait and one to reach progress 0.45, one frame short of the scene
    // change. The bar has moved to a half by then while the ring has not.
    frames(5);
    EXPECT_EQ(percentage->text, "--");
    EXPECT_FLOAT_EQ(ring->fill_amount(), 0.3f);
    EXPECT_NEAR(bar->fill_amount(), 0.5f, 1e-4);
}

TEST_F(ControllerLoad, ASceneThatCannotBeLoadedLeavesTheLoadingScreenUp) {
    GameManager& gm = controller();
    frames(1);
    gm.LoadScene(5);
    // Three seconds, well past the one-second wait, so the attempt to load has been made.
    frames(12);
    EXPECT_THAT(scenes.built, IsEmpty());
    bool reported = false;
    // Looks for an error-level line that names the scene, leaving the rest of the wording free.
    for (const auto& l : rt.log().lines())
        reported |= l.level == host::LogLevel::error && l.text.find("scene 5") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(shown(loading));
    EXPECT_TRUE(popup());
    // The old scene has to stay whole when the load fails, its controller included.
    EXPECT_EQ(GameManager::Instance(rt).get(), &gm);
}

TEST_F(ControllerLoad, PopupGateStaysSetUntilTheNextControllerIsCreated) {
    keep_world();
    // The next scene: a helper object first, then a controller that is switched on later.
    host::Ref<host::Object> next_controller;
    std::vector<bool> gate_while_building;
    // Runs while the new scene is being built, so the first thing it records is the gate as the
    // old scene left it. It captures locals by reference and therefore must not run after this
    // test returns.
    scenes.fill = [&](host::Runtime& runtime, int) {
        gate_while_building.push_back(Game_Manager::Instance(runtime).IsPopup);
        runtime.create_object("Helper");
        host::Object& o = runtime.create_object("NextController");
        // Switched off before the component is added, which holds back the controller's creation
        // until set_active(true) further down. On an active object the gate could be cleared
        // during the build.
        o.set_active(false);
        o.add_component<GameManager>();
        next_controller = &o;
    };
    rt.set_load_frames(2);
    GameManager& gm = controller();
    frames(1);
    gm.LoadScene(1);
    // Four frames of waiting and two of loading; the scene is built at the end of the sixth.
    frames(6);

    ASSERT_EQ(rt.active_scene(), 1);
    EXPECT_THAT(gate_while_building, ElementsAre(true)) << "the old scene's end does not clear it";
    EXPECT_TRUE(popup());
    frames(2);
    EXPECT_TRUE(popup());

    // Creation runs inside this call: the gate is down and Instance is filled with no frame in
    // between.
    next_controller->set_active(true);
    EXPECT_FALSE(popup());
    EXPECT_EQ(GameManager::Instance(rt).get(), next_controller->get_component<GameManager>());
}

// ---- pseudo load ----

struct PseudoCase {
    const char* name;
    const char* scene;
    bool GameManager::Screens::*flag;  // raised when done; null: none
};
std::ostream& operator<<(std::ostream& os, const PseudoCase& c) {
    return os << c.name;
}

class ControllerPseudoLoad : public ControllerWorld,
                             public ::testing::WithParamInterface<PseudoCase> {};

TEST_P(ControllerPseudoLoad, ShowsTheLoadingScreenForThreeSecondsThenOpensTheScreen) {
    const PseudoCase& c = GetParam();
    // Raised beforehand so that a known name has to clear it, while an unknown name has to leave
    // it alone.
    GameManager& gm = controller([](GameManager& g) { g.screens.IsLevelSelection = true; });
    frames(1);
    rt.log().clear();

    // The string form of LoadScene is the pseudo load; the number form used above is the real one.
    gm.LoadScene(std::string(c.scene));
    EXPECT_TRUE(shown(loading));
    EXPECT_TRUE(popup());
    frames(6);  // 1.5 s
    EXPECT_EQ(percentage->text, "50%");
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.5f);
    EXPECT_FLOAT_EQ(ring->fill_amount(), 0.5f);
    frames(5);  // 2.75 s
    EXPECT_FALSE(rt.log().contains("here i am"));
    EXPECT_TRUE(popup());

    // Two frames carry the time past three seconds, so the test does not depend on whether the end
    // falls at 3.0 s or in the frame after.
    frames(2);  // 3.25 s
    EXPECT_EQ(rt.log().count("here i am"), 1);
    EXPECT_EQ(percentage->text, "100%");
    if (c.flag != &GameManager::Screens::IsGamePlay) {
        EXPECT_FALSE(popup());  // gameplay opens the day's story at once
    }
    // A null member pointer tests as false, which sends the unknown name to the other branch.
    if (c.flag) {
        EXPECT_TRUE(gm.screens.*c.flag);
        EXPECT_FALSE(gm.screens.IsLevelSelection);
    } else {
        EXPECT_TRUE(gm.screens.IsLevelSelection) << "an unknown name opens nothing";
    }
    frames(4);
    EXPECT_EQ(rt.log().count("here i am"), 1) << "once";
    EXPECT_THAT(scenes.built, IsEmpty()) << "no scene is loaded";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ControllerPseudoLoad,
    ::testing::Values(PseudoCase{"GamePlay", "GamePlay", &GameManager::Screens::IsGamePlay},
                      PseudoCase{"MainMenu", "MainMenu", &GameManager::Screens::IsMenu},
                      PseudoCase{"Unknown", "Attic", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerLoad, PseudoLoadOfGamePlayHidesTheLoadingScreenASecondAfterItEnds) {
    GameManager& gm = controller();
    frames(1);
    gm.LoadScene(std::string("GamePlay"));
    frames(13);
    ASSERT_TRUE(gm.screens.IsGamePlay);
    // Counted from frame 13, where gameplay is found open: three frames are 0.75 s and the screen
    // is still up, the fourth completes the second.
    frames(3);
    EXPECT_TRUE(shown(loading));
    frames(1);
    EXPECT_FALSE(shown(loading));
    EXPECT_FALSE(shown(loading_camera));
}

TEST_F(ControllerLoad, EveryPseudoLoadTakesThreeSeconds) {
    GameManager& gm = controller();
    frames(1);
    gm.LoadScene(std::string("GamePlay"));
    frames(13);
    ASSERT_EQ(rt.log().count("here i am"), 1);

    gm.LoadScene(std::string("MainMenu"));
    // If elapsed time were carried over from the first load, this single frame would already
    // finish the second one.
    frames(1);
    EXPECT_EQ(rt.log().count("here i am"), 1) << "the second load starts from nothing";
    EXPECT_TRUE(popup());
    // Eleven frames since the second call, 2.75 s; the two after them pass the three seconds.
    frames(10);
    EXPECT_EQ(rt.log().count("here i am"), 1);
    frames(2);
    EXPECT_EQ(rt.log().count("here i am"), 2);
    EXPECT_TRUE(gm.screens.IsMenu);
}

// ---- the game's own scenes ----

// Reads the game's build list and reports what the game record held when each scene was built:
// after the old scene has gone and before the new one's controller exists.
class WatchedBuildList final : public host::SceneSource {
public:
    host::BuildList list;
    // This list and the next get one entry per scene built, in build order.
    std::vector<bool> gate_when_built;
    std::vector<bool> controller_when_built;

    [[nodiscard]] int scene_count() const override { return list.scene_count(); }
    [[nodiscard]] std::string scene_name(int number) const override {
        return list.scene_name(number);
    }
    bool prepare_scene(int number, host::Runtime& runtime) override {
        return list.prepare_scene(number, runtime);
    }
    void build_scene(int number, host::Runtime& runtime) override {
        // Both readings come before the real build, because building the scene creates its
        // controller, which clears the gate and fills Instance.
        gate_when_built.push_back(Game_Manager::Instance(runtime).IsPopup);
        controller_when_built.push_back(static_cast<bool>(GameManager::Instance(runtime)));
        list.build_scene(number, runtime);
    }
};

class ControllerGameScenes : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<host::Problem> problems;
        // A fatal failure in SetUp keeps the test body from running on a game without scenes; the
        // first problem reported becomes the message.
        ASSERT_TRUE(
            scenes.list.load(std::string(CHORES_SOURCE_DIR) + "/data/build.json", *rt, problems))
            << (problems.empty() ? "" : problems.front().text());
        rt->set_scene_source(&scenes);
        rt->set_load_frames(6);
    }

    // Declared before the runtime, which is given its address: members are destroyed in reverse
    // order, so the runtime goes first and the source outlives it.
    WatchedBuildList scenes;
    std::unique_ptr<host::Runtime> rt = app::make_game_runtime();
};

TEST_F(ControllerGameScenes, PopupGateIsKeptAcrossTheLoadUntilTheHouseControllerClearsIt) {
    ASSERT_TRUE(rt->load_scene_now(0));
    rt->step(0.02);
    GameManager* menu_controller = GameManager::Instance(*rt).get();
    ASSERT_NE(menu_controller, nullptr);
    ASSERT_TRUE(menu_controller->screens.IsMenu);

    menu_controller->Play();
    // The load needs about 50 steps of 0.02 s for the wait and six for the load itself; 200 steps
    // bound the loop if the house never comes.
    for (int i = 0; i < 200 && rt->active_scene() == 0; ++i) {
        EXPECT_TRUE(Game_Manager::Instance(*rt).IsPopup) << "frame " << i << " of the load";
        rt->step(0.02);
    }
    ASSERT_EQ(rt->active_scene(), 1);
    // The first entry is the menu built by load_scene_now with the gate down, the second the house
    // built with the gate still up.
    EXPECT_THAT(scenes.gate_when_built, ElementsAre(false, true));
    EXPECT_THAT(scenes.controller_when_built, ElementsAre(false, false))
        << "the menu's controller is gone before the house is built";
    EXPECT_FALSE(Game_Manager::Instance(*rt).IsPopup) << "cleared by the house's controller";
    ASSERT_TRUE(GameManager::Instance(*rt));
    EXPECT_TRUE(GameManager::Instance(*rt)->screens.IsGamePlay);
}

}  // namespace
