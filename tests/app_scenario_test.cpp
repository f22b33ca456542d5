// The scenario runner's parts: the reader's typed steps and its messages, the transcript's step
// lines, a failing step that keeps the transcript before it, and what a peek shows of renderers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "app/state_dump.hpp"
#include "app/transcript.hpp"
#include "host/platform/render.hpp"

using nlohmann::json;

namespace {

// A scenario file in data/scenarios (so that "../examples/build.json" is the bundled example).
constexpr const char* file = "data/scenarios/test.json";

json with_steps(json steps) {
    return {{"build", "../examples/build.json"}, {"steps", std::move(steps)}};
}

TEST(ScenarioReader, DecodesEveryKindOfStepWithItsTime) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(with_steps(json::parse(R"([
        {"at": 0.5, "call": "GameManager", "op": "LoadScene", "component": "GameManager", "arg": 1},
        {"click": "Canvas/Menu/Play"},
        {"after": 0.25, "key": "Escape", "held": false},
        {"axis": "Horizontal", "value": 1},
        {"at": 2, "network": "carrier"},
        {"time_scale": 0.5, "// why": "slow"},
        {"set_active": "Canvas/Menu", "active": false},
        {"peek": ["Canvas", "Audio/Music"]}
    ])")),
                                file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    EXPECT_EQ(s->build_list, "data/examples/build.json");
    ASSERT_EQ(s->steps.size(), 8u);

    const auto& call = std::get<app::steps::Call>(s->steps[0].action);
    EXPECT_EQ(call.path, "GameManager");
    EXPECT_EQ(call.op, "LoadScene");
    EXPECT_EQ(call.component, "GameManager");
    EXPECT_EQ(call.arg, json(1));
    EXPECT_EQ(std::get<app::steps::Click>(s->steps[1].action).path, "Canvas/Menu/Play");
    EXPECT_EQ(std::get<app::steps::Key>(s->steps[2].action).held, false);
    EXPECT_EQ(std::get<app::steps::Axis>(s->steps[3].action).value.value, 1.0);
    EXPECT_EQ(std::get<app::steps::Network>(s->steps[4].action).reach,
              host::Reachability::carrier_data);
    EXPECT_EQ(std::get<app::steps::TimeScale>(s->steps[5].action).scale.value, 0.5);
    EXPECT_FALSE(std::get<app::steps::SetActive>(s->steps[6].action).active);
    EXPECT_EQ(std::get<app::steps::Peek>(s->steps[7].action).paths,
              (std::vector<std::string>{"Canvas", "Audio/Music"}));

    // at, after (from the time of the step before), or the time of the step before
    const double times[] = {0.5, 0.5, 0.75, 0.75, 2, 2, 2, 2};
    for (std::size_t i = 0; i < s->steps.size(); ++i) {
        EXPECT_EQ(s->steps[i].at, times[i]) << s->steps[i].where;
        EXPECT_EQ(s->steps[i].where, "steps[" + std::to_string(i) + "]");
    }
    EXPECT_EQ(s->end, 2);

    // The transcript's step lines: the kind first, the other keys in table order, strings bare,
    // numbers as written.
    const char* lines[] = {
        "> call GameManager op LoadScene component GameManager arg 1",
        "> click Canvas/Menu/Play",
        "> key Escape held false",
        "> axis Horizontal value 1",
        "> network carrier",
        "> time_scale 0.5",
        "> set_active Canvas/Menu active false",
    };
    for (std::size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(app::describe_step(s->steps[i].action), lines[i]);
}

TEST(ScenarioReader, ReportsEachBadStepWhereItIs) {
    struct Case {
        const char* step;
        const char* message;
    };
    const Case cases[] = {
        {R"("click")", "steps[0]: expected a step object"},
        {R"({"jump": "Player"})",
         "steps[0]: unknown step (one of call, click, key, axis, network, time_scale, "
         "set_active, peek)"},
        {R"({"key": "A", "axis": "B", "value": 1})",
         R"(steps[0]: a step does one thing: both "key" and "axis")"},
        {R"({"click": "A", "held": true})",
         "steps[0].held: unknown key (a click step has at, after, click)"},
        {R"({"click": 5})", "steps[0].click: expected a string"},
        {R"({"call": "A"})", R"(steps[0]: a call needs an "op" name)"},
        {R"({"call": "A", "op": "B", "component": 3})", "steps[0].component: expected a string"},
        {R"({"key": "A", "held": 1})", "steps[0].held: expected true or false"},
        {R"({"axis": "A", "value": "full"})", R"(steps[0]: an axis step needs a "value" number)"},
        {R"({"network": "5g"})", R"(steps[0].network: expected "none", "carrier" or "wifi")"},
        {R"({"time_scale": -1})", "steps[0].time_scale: expected a number >= 0"},
        {R"({"set_active": "A"})", R"(steps[0]: a set_active step needs "active": true or false)"},
        {R"({"peek": []})", "steps[0].peek: expected a list of object paths"},
        {R"({"peek": ["A", 2]})", "steps[0].peek: expected a list of object paths"},
        {R"({"at": 1, "after": 1, "click": "A"})",
         R"(steps[0]: a step has "at" or "after", not both)"},
        {R"({"after": -1, "click": "A"})", "steps[0].after: expected seconds"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(
            app::read_scenario(with_steps(json::array({json::parse(c.step)})), file, errors))
            << c.step;
        EXPECT_EQ(errors, std::vector<std::string>{std::string(file) + ": " + c.message}) << c.step;
    }
}

TEST(ScenarioReader, ReportsEveryProblemOfTheFile) {
    struct Case {
        const char* doc;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"[]", {R"(expected a scenario object {"build": ..., "steps": [...]})"}},
        {"{}", {"build: a scenario needs a build list"}},
        {R"({"build": "b.json", "bogus": 1, "// note": "ignored"})",
         {"bogus: unknown key (a scenario has build, scene, frame_time, end, load_frames, store, "
          "settings, steps)"}},
        {R"({"build": "b.json", "scene": -1, "load_frames": 0, "frame_time": 2})",
         {"frame_time: expected seconds in (0, 1]",
          "load_frames: expected a whole number of frames", "scene: expected a scene number"}},
        {R"({"build": "b.json", "store": {"big": 4294967296, "huge": 1e300, "ok": 1.5}})",
         {"store.big: expected an int or a float", "store.huge: expected an int or a float"}},
        {R"({"build": "b.json", "steps": [{"at": 2, "click": "A"}, {"at": 1, "click": "B"}]})",
         {"steps[1].at: expected seconds, not earlier than the step before"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(app::read_scenario(json::parse(c.doc), file, errors)) << c.doc;
        std::vector<std::string> expected;
        for (const auto& m : c.messages)
            expected.push_back(std::string(file) + ": " + m);
        EXPECT_EQ(errors, expected) << c.doc;
    }
}

TEST(ScenarioRun, AFailingStepKeepsTheTranscriptBeforeIt) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(with_steps(json::parse(R"([
        {"at": 0.5, "click": "Canvas/Menu/Settings"},
        {"at": 1.0, "call": "Audio/Click", "op": "Play"},
        {"peek": ["Canvas/Menu"]},
        {"at": 1.5, "click": "Canvas/Nowhere"},
        {"at": 2.0, "click": "Canvas/SettingsPanel/Close"}
    ])")),
                                file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    std::ostringstream out, err;
    EXPECT_EQ(app::run_scenario(*s, out, err), 1);
    EXPECT_EQ(out.str(),
              "# log\n"
              "   0.500 > click Canvas/Menu/Settings\n"
              "   1.000 > call Audio/Click op Play\n"
              "   1.000 ? Canvas/Menu: inactive\n"
              "   1.500 > click Canvas/Nowhere\n");
    EXPECT_EQ(err.str(), std::string(file) + ": steps[3]: no object at \"Canvas/Nowhere\"\n");
}

TEST(Peek, ShowsARenderersMaterialsInOrder) {
    auto rt = app::make_game_runtime();
    host::Material& wood = rt->assets().add_material({"Wood", {0.72f, 0.55f, 0.38f, 1}});
    host::Material& glow = rt->assets().add_material({"Glow", {1, 0.85f, 0.2f, -0.00001f}});
    host::Material& sheet = rt->assets().add_material({"Sheet", {}, {0.25f, 0.5f}, {0.25f, 0.5f}});
    host::Material& shifted = rt->assets().add_material({"Shifted", {}, {0.5f, 0}, {1, 1}});
    struct Case {
        std::vector<host::Material*> materials;
        const char* line;
    };
    const Case cases[] = {
        {{}, "Prop: active"},
        {{&wood, &glow},
         "Prop: active, material Wood colour (0.72, 0.55, 0.38, 1.0), "
         "material Glow colour (1.0, 0.85, 0.2, 0.0)"},
        {{&sheet},
         "Prop: active, material Sheet colour (1.0, 1.0, 1.0, 1.0) offset (0.25, 0.5) "
         "scale (0.25, 0.5)"},
        {{&shifted, nullptr},
         "Prop: active, material Shifted colour (1.0, 1.0, 1.0, 1.0) offset (0.5, 0.0), "
         "material none"},
    };
    host::Object& prop = rt->create_object("Prop");
    auto& renderer = prop.add_component<host::MeshRenderer>();
    for (const Case& c : cases) {
        renderer.shared_materials = c.materials;
        EXPECT_EQ(app::peek_line(*rt, "Prop"), c.line);
    }
}

}  // namespace
