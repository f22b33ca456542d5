// Scenes: loading from the build list, replacing the active scene at the end of the frame,
// background loads, objects kept across loads, and what a replaced scene takes with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/level/build_list.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host::Ref;
using host_test::Lines;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Scenes made in code: scene n is a root "Scene<n>" with a probe and a child "Scene<n>/Item"
/// with another. Scenes listed in `broken` cannot be prepared.
class FakeScenes : public host::SceneSource {
public:
    // Valid scene numbers run from 0 to count - 1.
    int count = 3;
    std::vector<int> broken;
    // Counts the scenes really built, so a test can tell a refused or repeated load from a single
    // one.
    int builds = 0;

    [[nodiscard]] int scene_count() const override { return count; }
    [[nodiscard]] std::string scene_name(int n) const override {
        return "Scene" + std::to_string(n);
    }
    // Reports the problem itself and returns false. A refusal here comes before anything is built,
    // so the active scene is left as it was.
    bool prepare_scene(int n, host::Runtime& rt) override {
        if (std::find(broken.begin(), broken.end(), n) == broken.end()) return true;
        rt.log().error("scene " + std::to_string(n) + " has problems");
        return false;
    }
    void build_scene(int n, host::Runtime& rt) override {
        ++builds;
        Object& root = rt.create_object(scene_name(n));
        // The root gets its probe before the child exists, which fixes the order of the traced
        // lines: root create and enable, then Item.
        root.add_component<Probe>();
        rt.create_object("Item", &root).add_component<Probe>();
    }
};

class Scenes : public host_test::Traced {
protected:
    Scenes() { rt.set_scene_source(&scenes); }
    // The runtime lives in the base class and outlasts the scenes member, so its pointer to that
    // member has to be cleared first.
    ~Scenes() override { rt.set_scene_source(nullptr); }
    [[nodiscard]] std::vector<std::string> root_names() const {
        std::vector<std::string> out;
        for (const auto& r : rt.roots())
            out.push_back(r->name());
        return out;
    }
    FakeScenes scenes;
};

TEST_F(Scenes, NoSceneBeforeTheFirstLoad) {
    EXPECT_EQ(rt.active_scene(), -1);
    // Between frames the scene is built within the call; no step is needed before the checks
    // below.
    ASSERT_TRUE(rt.load_scene_now(2));
    EXPECT_EQ(rt.active_scene(), 2);
    EXPECT_THAT(root_names(), ElementsAre("Scene2"));
    EXPECT_THAT(take(),
                ElementsAre("Scene2.create", "Scene2.enable", "Item.create", "Item.enable"));
}

TEST_F(Scenes, LoadSceneReplacesTheActiveSceneAtTheEndOfTheFrame) {
    ASSERT_TRUE(rt.load_scene_now(0));
    // A plain pointer, good only until scene 0 is replaced. The Ref below can be tested after that
    // and then reads as empty.
    Probe* old_root = rt.find("Scene0")->get_component<Probe>();
    Ref<Object> old_item(rt.find("Scene0/Item"));
    rt.step(0.25);
    old_root->on["tick"] = [](Probe& self) { EXPECT_TRUE(self.runtime().load_scene(1)); };
    // The gui pass comes after tick in the same frame, so it sees whether the request made in tick
    // took effect too early.
    old_root->on["gui"] = [&](Probe& self) {
        EXPECT_EQ(self.runtime().active_scene(), 0) << "the old scene runs the whole frame";
    };
    take();
    rt.step(0.02);
    const Lines frame = take();
    // Guards the iterator arithmetic below, which needs at least eight lines to step back over.
    ASSERT_GE(frame.size(), 8u);
    // The old tree is disabled as a whole, then destroyed as a whole, parents first each time, and
    // only then is the new scene built.
    EXPECT_THAT(Lines(frame.end() - 8, frame.end()),
                ElementsAre("Scene0.disable", "Item.disable", "Scene0.destroy", "Item.destroy",  //
                            "Scene1.create", "Scene1.enable", "Item.create", "Item.enable"));
    EXPECT_EQ(rt.active_scene(), 1);
    EXPECT_FALSE(old_item);
    EXPECT_THAT(root_names(), ElementsAre("Scene1"));
    rt.step(0.02);
    // A new scene is created and enabled at the end of one frame, but its start callbacks wait for
    // the next.
    EXPECT_THAT(ending(".start"), ElementsAre("Scene1.start", "Item.start"));
}

TEST_F(Scenes, ReplacingTakesObjectsMadeAtRunTimeToo) {
    ASSERT_TRUE(rt.load_scene_now(0));
    // Belongs to no scene file and was not marked to be kept, so it goes with the active scene.
    Ref<Object> made(&rt.create_object("Spawned"));
    ASSERT_TRUE(rt.load_scene(1));
    rt.step(0.25);
    EXPECT_FALSE(made);
    EXPECT_THAT(root_names(), ElementsAre("Scene1"));
}

struct BadScene {
    const char* name;
    int number;
    std::string error;  // part of the error line
};

void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

class BadSceneNumber : public Scenes, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneNumber, LogsAnErrorAndChangesNothing) {
    // Scene 1 is inside the valid range but fails in prepare_scene(), which separates a bad number
    // from a bad scene.
    scenes.broken = {1};
    ASSERT_TRUE(rt.load_scene_now(0));
    Ref<Object> root(rt.find("Scene0"));
    const int builds = scenes.builds;
    take();
    const int n = GetParam().number;
    EXPECT_FALSE(rt.load_scene(n));
    EXPECT_EQ(rt.load_scene_async(n), nullptr);
    EXPECT_FALSE(rt.load_scene_now(n));
    EXPECT_TRUE(logged_error_containing(GetParam().error));
    // Gives a load that was queued by mistake the time to take effect; the background load needs
    // six frames by default, the plain one a single frame.
    frames(3);
    EXPECT_EQ(rt.active_scene(), 0);
    EXPECT_TRUE(root);
    EXPECT_EQ(scenes.builds, builds);
    EXPECT_THAT(ending(".disable"), IsEmpty());
}

// With three scenes, 3 is the first number past the end. The -1 case is also the value
// active_scene() gives when no scene is loaded.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BadSceneNumber,
    ::testing::Values(BadScene{"past_the_end", 3,
                               "scene 3 is not in the build list (it has 3 scenes)"},
                      BadScene{"negative", -1, "scene -1 is not in the build list"},
                      BadScene{"has_problems", 1, "scene 1 has problems"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenes, WithoutABuildListNothingLoads) {
    rt.set_scene_source(nullptr);
    EXPECT_FALSE(rt.load_scene(0));
    EXPECT_TRUE(logged_error_containing("no build list"));
    EXPECT_EQ(rt.active_scene(), -1);
}

class AsyncLoadFrames : public Scenes, public ::testing::WithParamInterface<int> {};

// After i of n frames the progress is 0.9 * i / n. With n = 3 it reads 0.3, then 0.6, then 0.9 in
// the frame that activates the scene.
TEST_P(AsyncLoadFrames, ProgressRunsToNinetyPercentThenTheSceneActivates) {
    const int n = GetParam();
    ASSERT_TRUE(rt.load_scene_now(0));
    rt.set_load_frames(n);
    auto load = rt.load_scene_async(2);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->scene, 2);
    EXPECT_FLOAT_EQ(load->progress, 0.0f);
    float last = 0;
    // Covers the frames before the last one; for n = 1 the body does not run and the first step
    // already finishes the load.
    for (int i = 1; i < n; ++i) {
        rt.step(0.25);
        EXPECT_GT(load->progress, last) << "frame " << i;
        EXPECT_LT(load->progress, 0.9f) << "frame " << i;
        EXPECT_NEAR(load->progress, 0.9f * static_cast<float>(i) / static_cast<float>(n), 1e-5)
            << "frame " << i;
        EXPECT_FALSE(load->done);
        EXPECT_EQ(rt.active_scene(), 0) << "frame " << i;
        last = load->progress;
    }
    rt.step(0.25);
    // Progress stays at 0.9 even when the load is complete, so a caller has to watch done and not
    // wait for 1.0.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_TRUE(load->done) << "after exactly " << n << " frames";
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(rt.active_scene(), 2);
    EXPECT_THAT(root_names(), ElementsAre("Scene2"));
    frames(3);
    // The two builds are scene 0 and scene 2; the three extra frames show that a finished load
    // does not run again.
    EXPECT_EQ(scenes.builds, 2) << "loaded once";
}

INSTANTIATE_TEST_SUITE_P(Scenes, AsyncLoadFrames,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 30));

TEST_F(Scenes, BackgroundLoadTakesSixFramesUnlessTold) {
    ASSERT_TRUE(rt.load_scene_now(0));
    auto load = rt.load_scene_async(1);
    frames(5);
    EXPECT_FALSE(load->done);
    frames(1);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(rt.active_scene(), 1);
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsSurviveWithTheirComponents) {
    ASSERT_TRUE(rt.load_scene_now(0));
    Object& music = rt.create_object("Music");
    Probe& player = music.add_component<Probe>();
    Object& track = rt.create_object("Track", &music);
    Probe& track_probe = track.add_component<Probe>();
    rt.keep_across_loads(track);  // keeps its whole root
    // Notes "blink0" here and "blink1" in the step below, so "blink2" falls in the very frame that
    // replaces the scene.
    player.start_routine(player.Blink());
    Ref<Probe> player_ref(&player), track_ref(&track_probe);
    rt.step(0.25);
    take();

    ASSERT_TRUE(rt.load_scene(1));
    rt.step(0.02);
    EXPECT_TRUE(player_ref);
    EXPECT_TRUE(track_ref);
    // The kept root stays in the list ahead of the newly built one.
    EXPECT_THAT(root_names(), ElementsAre("Music", "Scene1"));
    EXPECT_THAT(containing("Music."), ElementsAre("Music.physics", "Music.tick", "Music.blink2",
                                                  "Music.late", "Music.ik", "Music.gui"))
        << "no disable, no destroy, its routine goes on";
    take();
    // The mark is not used up by the first load: nothing is kept again, and Music survives this
    // one too.
    ASSERT_TRUE(rt.load_scene(2));
    rt.step(0.02);
    EXPECT_THAT(root_names(), ElementsAre("Music", "Scene2"));
    EXPECT_THAT(containing("Track."),
                ElementsAre("Track.physics", "Track.tick", "Track.late", "Track.ik", "Track.gui"));
}

TEST_F(Scenes, ReplacedSceneTakesItsRoutinesAndDelayedCalls) {
    ASSERT_TRUE(rt.load_scene_now(0));
    Probe* p = rt.find("Scene0")->get_component<Probe>();
    p->start_routine(p->Blink());
    // Due at 0.5 s, but the scene is replaced at the end of the first 0.25 s frame, so the call
    // has to be dropped with its component.
    p->invoke_later(&Probe::Ping, 0.5);
    ASSERT_TRUE(rt.load_scene(1));
    rt.step(0.25);
    take();
    frames(4);
    EXPECT_THAT(containing("blink"), IsEmpty());
    EXPECT_THAT(containing("Ping"), IsEmpty());
    EXPECT_EQ(rt.routines().count(), 0u);
    EXPECT_EQ(rt.delayed_calls().size(), 0u);
}

TEST_F(Scenes, BuildListScenesLoadByNumber) {
    host_test::TempDir dir;
    dir.write("scenes/menu.json",
              R"({"objects": [{"name": "Menu", "components": [{"type": "Probe"}]}]})");
    dir.write("scenes/play.json", R"({"objects": [
        {"name": "Play", "id": "play", "components": [{"type": "Probe", "label": "Game"}],
         "children": [{"name": "Hud", "active": false, "components": [{"type": "Text", "text": "0"}]}]}]})");
    host::BuildList build;
    std::vector<host::Problem> problems;
    ASSERT_TRUE(build.load(
        dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/play.json"]})"), rt,
        problems));
    EXPECT_EQ(build.scene_count(), 2);
    EXPECT_NE(build.scene_file(1), nullptr);
    EXPECT_EQ(build.scene_file(2), nullptr);
    // From here the runtime reads scenes from the build list instead of the fixture's FakeScenes.
    rt.set_scene_source(&build);
    ASSERT_TRUE(rt.load_scene_now(0));
    EXPECT_THAT(root_names(), ElementsAre("Menu"));
    ASSERT_TRUE(rt.load_scene(1));
    EXPECT_THAT(root_names(), ElementsAre("Menu")) << "not before the frame ends";
    rt.step(0.25);
    EXPECT_EQ(rt.active_scene(), 1);
    EXPECT_THAT(root_names(), ElementsAre("Play"));
    // Hud is inactive in the scene file; a path lookup still finds it.
    ASSERT_NE(rt.find("Play/Hud"), nullptr);
    EXPECT_EQ(rt.find("Play/Hud")->get_component<host::Text>()->text, "0");
    // Loading the same scene again builds a fresh copy.
    Ref<Object> first(rt.find("Play"));
    ASSERT_TRUE(rt.load_scene(1));
    rt.step(0.25);
    // The old copy is destroyed although the new one has the same scene number and object names.
    EXPECT_FALSE(first);
    EXPECT_NE(rt.find("Play"), nullptr);
    EXPECT_FALSE(logged_error_containing(""));
}

}  // namespace
