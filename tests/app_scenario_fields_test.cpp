// The scenario steps that reach into components: field peeks, set steps (component fields and
// shared ones, and every way one can be wrong), and a click by name that presses where a pointer
// would, refused when another widget takes the press.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"

using nlohmann::json;

namespace {

constexpr const char* file = "data/scenarios/test.json";

// A scenario of the fields room (a player, a box, a stretched crate, the shared switches and a
// canvas with a pick-up button, a panel that can cover it and a shade that lets presses through).
json in_fields_room(json steps) {
    return {{"build", "../examples/fields_build.json"}, {"steps", std::move(steps)}};
}

struct Outcome {
    int status = 0;
    std::string out, err;
};

Outcome run(const json& doc) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(doc, file, errors);
    EXPECT_TRUE(s) << ::testing::PrintToString(errors);
    if (!s) return {-1, "", ""};
    std::ostringstream out, err;
    const int status = app::run_scenario(*s, out, err);
    return {status, out.str(), err.str()};
}

// The log's lines, without the "# log" heading and the state after them.
std::vector<std::string> log_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line != "# state")
        lines.push_back(line);
    return lines;
}

struct BadSet {
    const char* step;
    const char* problem;
};

TEST(SetStep, EveryWayASetGoesWrongIsNamedAndEndsTheRun) {
    const BadSet cases[] = {
        {R"({"set": "Nowhere", "field": "mass", "value": 1})", "no object at \"Nowhere\""},
        {R"({"set": "Box", "component": "Wheel", "field": "mass", "value": 1})",
         "unknown component type \"Wheel\""},
        {R"({"set": "Box", "component": "Renderer", "field": "shape", "value": "box"})",
         "\"Box\" has no Renderer"},
        {R"({"set": "Box", "component": "RigidBody", "field": "weight", "value": 1})",
         "RigidBody has no field \"weight\""},
        {R"({"set": "Box", "field": "weight", "value": 1})",
         "no component of \"Box\" has field \"weight\""},
        {R"({"set": "Box", "component": "RigidBody", "field": "is_kinematic", "value": "yes"})",
         "\"Box\" RigidBody.is_kinematic: expected true or false, found \"yes\""},
        {R"({"set": "Player", "field": "right_hand", "value": "Player/Nowhere"})",
         "\"Player\" CollectControl.right_hand: no object at \"Player/Nowhere\""},
        {R"({"set": "Crate", "field": "materials", "value": ["Floor", "Marble"]})",
         "\"Crate\" Renderer.materials: [1]: no material named \"Marble\" in the build list"},
        {R"({"set": "Canvas/PickUp", "field": "on_click", "value": []})",
         "\"Canvas/PickUp\" Button.on_click: an event field is not set by a scenario"},
        {R"({"set": "Wheel.Level_ID", "value": 1})", "unknown component type \"Wheel\""},
        {R"({"set": "StaticVariables.Level", "value": 1})",
         "StaticVariables has no shared field \"Level\""},
        {R"({"set": "StaticVariables.Level_ID", "value": 1.5})",
         "StaticVariables.Level_ID: expected a whole number, found 1.5"},
    };
    for (const BadSet& c : cases) {
        SCOPED_TRACE(c.step);
        json steps = json::array({json::parse(c.step)});
        const Outcome r = run(in_fields_room(steps));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(file) + ": steps[0]: " + c.problem + "\n");
    }
}

TEST(SetStep, SetsAComponentsFieldAndASharedOneAsTheNextPeekSees) {
    const Outcome r = run(in_fields_room(json::parse(R"([
        {"set": "Box", "component": "RigidBody", "field": "mass", "value": 7.5},
        {"set": "StaticVariables.RateUS_NewShow_Pref", "value": "Later"},
        {"peek": ["Box"], "fields": "RigidBody"},
        {"peek": ["Switches"], "fields": "StaticVariables"}
    ])")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = log_lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "   0.000 > set Box component RigidBody field mass value 7.5");
    EXPECT_EQ(lines[1], "   0.000 > set StaticVariables.RateUS_NewShow_Pref value Later");
    EXPECT_EQ(lines[3],
              "   0.000 ? Box [RigidBody]: mass 7.5, use_gravity true, is_kinematic "
              "false, constraints []");
    EXPECT_NE(lines[5].find("RateUS_NewShow_Pref \"Later\""), std::string::npos) << lines[5];
}

// The controller keeps its fields grouped by concern; a set step and a peek still name them as
// the menu's level data does, and a value its rule refuses is named and leaves the field alone.
TEST(SetStep, ReachesTheControllersGroupedFieldsUnderTheirLevelDataNames) {
    const auto on_menu = [](const char* steps) {
        return json{{"build", "../build.json"}, {"scene", 0}, {"steps", json::parse(steps)}};
    };
    const Outcome r = run(on_menu(R"([
        {"set": "GameManager", "field": "seconds", "value": 30},
        {"set": "GameManager", "component": "GameManager", "field": "Panel_Shop",
         "value": "Canvas/Settings"},
        {"peek": ["GameManager"], "fields": "GameManager"}
    ])"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string peek = log_lines(r.out).back();
    for (const char* shown : {"seconds 30.0,", "Panel_Shop \"Canvas/Settings\"",
                              "Panel_Menu \"Canvas/Menu\"", "minutes 0.0,"})
        EXPECT_NE(peek.find(shown), std::string::npos) << shown << " in " << peek;

    const Outcome refused = run(on_menu(R"([
        {"set": "GameManager", "field": "seconds", "value": -1},
        {"peek": ["GameManager"], "fields": "GameManager"}
    ])"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, std::string(file) +
                               ": steps[0]: \"GameManager\" GameManager.seconds: the countdown's "
                               "seconds must be from 0 to 59 s, found -1\n");
}

TEST(FieldPeek, NamesAnUnknownTypeOrAMissingComponentAndSaysNothingOfAnAbsentObject) {
    const Outcome r = run(in_fields_room(json::parse(R"([
        {"peek": ["Box"], "fields": "Wheel"},
        {"peek": ["Box"], "fields": "Renderer"},
        {"peek": ["Nowhere"], "fields": true}
    ])")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = log_lines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "   0.000 ? Box: unknown component type \"Wheel\"");
    EXPECT_EQ(lines[3], "   0.000 ? Box: no Renderer");
    EXPECT_EQ(lines[4], "   0.000 ? Nowhere: absent");
}

struct BadStep {
    const char* step;
    const char* problem;
};

TEST(ScenarioReader, RefusesASetOrAFieldPeekThatIsNotWhole) {
    const BadStep cases[] = {
        {R"({"set": "Box", "field": "mass"})", "steps[0]: a set step needs a \"value\""},
        {R"({"set": "Level_ID", "value": 1})",
         "steps[0]: a set step names an object path with a \"field\", or a shared field as "
         "\"Type.field\" (no \"component\")"},
        {R"({"set": "StaticVariables.", "value": 1})",
         "steps[0]: a set step names an object path with a \"field\", or a shared field as "
         "\"Type.field\" (no \"component\")"},
        {R"({"set": "StaticVariables.Level_ID", "component": "StaticVariables", "value": 1})",
         "steps[0]: a set step names an object path with a \"field\", or a shared field as "
         "\"Type.field\" (no \"component\")"},
        {R"({"set": "Box", "field": 3, "value": 1})", "steps[0].field: expected a string"},
        {R"({"peek": ["Box"], "fields": 3})",
         "steps[0].fields: expected true, false or a component type name"},
        {R"({"peek": ["Box"], "fields": ""})",
         "steps[0].fields: expected true, false or a component type name"},
    };
    for (const BadStep& c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<std::string> errors;
        auto s =
            app::read_scenario(in_fields_room(json::array({json::parse(c.step)})), file, errors);
        EXPECT_FALSE(s);
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(errors[0], std::string(file) + ": " + c.problem);
    }
}

TEST(ClickByName, PressesThroughAShadeAndAControlsOwnPicture) {
    // The shade over everything lets presses through; the icon at the button's centre is part
    // of the button, so the press reaches it and the player picks the box up.
    const Outcome r = run(in_fields_room(json::parse(R"([
        {"click": "Canvas/PickUp"},
        {"after": 0.1, "peek": ["Player/RightHand/Box"]}
    ])")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = log_lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("   0.100 ? Player/RightHand/Box: active", 0), 0u) << lines[1];
}

TEST(ClickByName, ACoveredButtonIsNotPressedAndTheCoverIsNamed) {
    const Outcome r = run(in_fields_room(json::parse(R"([
        {"set_active": "Canvas/Cover", "active": true},
        {"click": "Canvas/PickUp"}
    ])")));
    EXPECT_EQ(r.status, 1);
    // At 1920 x 1080 the 1280 x 720 canvas is scaled by 1.5: the button's centre (200, 150)
    // from the lower left is (300, 855) from the window's upper left.
    EXPECT_EQ(r.err, std::string(file) +
                         ": steps[1]: \"Canvas/PickUp\" is covered at its centre (300.0, 855.0) "
                         "by \"Canvas/Cover\", which takes the press\n");
}

TEST(ClickByName, AButtonOffTheScreenOrSwitchedOff) {
    const Outcome off = run(in_fields_room(json::parse(R"([{"click": "Canvas/Offscreen"}])")));
    EXPECT_EQ(off.status, 1);
    EXPECT_EQ(off.err, std::string(file) +
                           ": steps[0]: \"Canvas/Offscreen\" is not on the screen: no rectangle "
                           "of some size under a canvas\n");
    // Switched off, the button is ignored as it always was, covered or not.
    const Outcome hidden = run(in_fields_room(json::parse(R"([
        {"set_active": "Canvas/Cover", "active": true},
        {"set_active": "Canvas/PickUp", "active": false},
        {"click": "Canvas/PickUp"}
    ])")));
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_EQ(log_lines(hidden.out).back(),
              "   0.000 I (click ignored: button not interactable or not active)");
}

}  // namespace
