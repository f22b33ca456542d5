// The scenario runner's parts: the reader's typed steps and its messages, the transcript's step
// lines, a failing step that keeps the transcript before it, and what a peek shows of renderers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "app/state_dump.hpp"
#include "app/step_applier.hpp"
#include "app/transcript.hpp"
#include "host/components/animator.hpp"
#include "host/components/render.hpp"
#include "host/packages/joystick_press.hpp"

using nlohmann::json;

namespace {

// A scenario file in data/scenarios (so that "../examples/build.json" is the bundled example).
constexpr const char* file = "data/scenarios/test.json";

// The steps are taken by value and moved in, so a caller can hand over a very deep or large value
// without a copy.
json with_steps(json steps) {
    return {{"build", "../examples/build.json"}, {"steps", std::move(steps)}};
}

// A scenario of the bundled example with one more key.
json with(const char* key, json value) {
    // The document has a build list and no steps, unless the key given is "steps" itself, as one
    // test below does.
    json doc = {{"build", "../examples/build.json"}};
    doc[key] = std::move(value);
    return doc;
}

// 1 inside depth arrays: [[1]] for 2. Built by moves, so a deep one is never copied.
json nested(std::size_t depth) {
    // A depth of 0 returns the bare number. For 2, v goes from 1 to [1] to [[1]], one array around
    // it for each turn of the loop.
    json v = 1;
    for (std::size_t i = 0; i < depth; ++i) {
        json outer = json::array();
        outer.push_back(std::move(v));
        v = std::move(outer);
    }
    return v;
}

// The argument is moved at each hand-over, as in nested, because one caller passes 100,000 levels.
// The other keys are fixed and valid, so a problem in the result can come from the argument alone.
json call_with_arg(json arg) {
    json step = {{"call", "Audio/Click"}, {"op", "Play"}};
    step["arg"] = std::move(arg);
    json steps = json::array();
    steps.push_back(std::move(step));
    return with_steps(std::move(steps));
}

TEST(ScenarioReader, DecodesEveryKindOfStepWithItsTime) {
    std::vector<std::string> errors;
    // The steps mix "at", "after" and no time at all, so the table of times below can follow how
    // each is worked out. The "// why" key is a comment: it raises no unknown key problem and is
    // left out of the step's transcript line.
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
    // An ASSERT, since the lines after it look inside s, which is empty when reading failed.
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    // The build list is resolved from the scenario file's directory: "../examples" seen from
    // data/scenarios becomes data/examples.
    EXPECT_EQ(s->build_list, "data/examples/build.json");
    ASSERT_EQ(s->steps.size(), 8u);

    // std::get throws when the step holds another kind, so each of these lines checks the kind of
    // the step as well as its contents.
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
    // The document has no "end", so the run ends with its last step.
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
    // The loop follows the length of lines, not of the steps: the eighth step, the peek, has no
    // line in the table.
    for (std::size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(app::describe_step(s->steps[i].action), lines[i]);
}

// Each case is a document with one step, which is why the expected places name steps[0], or
// "steps" where the run as a whole is too long.
TEST(ScenarioReader, ReportsEachBadStepWhereItIs) {
    struct Case {
        const char* step;
        const char* message;
    };
    // The last case is a sum: a step at 86000 s fits within the day of 86400 s, and so does a hold
    // of 800 s, but together they reach 86800 s. The screen cases sit just outside both ends of
    // the range, 0 below 1 and 65537 above 65536. An unknown kind of step lists the known ones, so
    // a new kind of step changes that message here.
    const Case cases[] = {
        {R"("click")", "steps[0]: expected a step object"},
        {R"({"jump": "Player"})",
         "steps[0]: unknown step (one of call, click, key, axis, network, time_scale, "
         "set_active, peek, set, store, press, release, walk_to, drive_to, screen)"},
        {R"({"screen": [1920]})",
         "steps[0].screen: expected [width, height]: whole numbers of pixels from 1 to 65536"},
        {R"({"screen": [0, 1080]})",
         "steps[0].screen: expected [width, height]: whole numbers of pixels from 1 to 65536"},
        {R"({"screen": [1920, 1080.5]})",
         "steps[0].screen: expected [width, height]: whole numbers of pixels from 1 to 65536"},
        {R"({"screen": [65537, 1080]})",
         "steps[0].screen: expected [width, height]: whole numbers of pixels from 1 to 65536"},
        {R"({"store": 5})", R"(steps[0].store: expected {"key": number, ...})"},
        {R"({"store": {"curr_Day_No": "x"}})",
         "steps[0].store.curr_Day_No: expected an int or a float"},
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
        {R"({"time_scale": -1})", "steps[0].time_scale: expected a number from 0 to 100"},
        {R"({"set_active": "A"})", R"(steps[0]: a set_active step needs "active": true or false)"},
        {R"({"peek": []})", "steps[0].peek: expected a list of object paths"},
        {R"({"peek": ["A", 2]})", "steps[0].peek: expected a list of object paths"},
        {R"({"at": 1, "after": 1, "click": "A"})",
         R"(steps[0]: a step has "at" or "after", not both)"},
        {R"({"after": -1, "click": "A"})", "steps[0].after: expected seconds"},
        {R"({"axis": "A", "value": 1, "for": 0})",
         "steps[0].for: expected seconds more than 0, at most 86400"},
        {R"({"axis": "A", "value": 1, "for": "long"})",
         "steps[0].for: expected seconds more than 0, at most 86400"},
        {R"({"press": 3})", "steps[0].press: expected a string"},
        {R"({"release": "A", "value": 1})",
         "steps[0].value: unknown key (a release step has at, after, release)"},
        {R"({"walk_to": "A", "limit": 10})", R"(steps[0]: a walk_to step needs "within": metres)"},
        {R"({"walk_to": "A", "within": 1})", R"(steps[0]: a walk_to step needs "limit": seconds)"},
        {R"({"walk_to": "A", "within": 0, "limit": 10})",
         "steps[0].within: expected metres more than 0"},
        {R"({"walk_to": "A", "within": 1, "limit": -1})",
         "steps[0].limit: expected seconds more than 0, at most 86400"},
        {R"({"drive_to": "A", "limit": 10})",
         R"(steps[0]: a drive_to step needs "within": metres)"},
        {R"({"drive_to": "A", "within": -1, "limit": 10})",
         "steps[0].within: expected metres more than 0"},
        {R"({"drive_to": "A", "within": 1, "limit": 1, "value": 1})",
         "steps[0].value: unknown key (a drive_to step has at, after, drive_to, within, limit)"},
        {R"({"at": 86000, "axis": "A", "value": 1, "for": 800})",
         "steps: the holds and walks may last 86800 s: a run lasts at most one simulated day"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(
            app::read_scenario(with_steps(json::array({json::parse(c.step)})), file, errors))
            << c.step;
        // The whole vector is compared, so a step that draws a second message fails as well as one
        // with the wrong text.
        EXPECT_EQ(errors, std::vector<std::string>{std::string(file) + ": " + c.message}) << c.step;
    }
}

// Unlike the table of steps above, a document here may have several problems, and reading must go
// on past the first one to report the others.
TEST(ScenarioReader, ReportsEveryProblemOfTheFile) {
    struct Case {
        const char* doc;
        std::vector<std::string> messages;
    };
    // The document with three bad keys expects frame_time, load_frames, scene: alphabetical order,
    // not the order written, in keeping with nlohmann::json, which keeps an object's keys sorted.
    // In the store case "ok" draws no message, so a good entry beside bad ones is not blamed.
    const Case cases[] = {
        {"[]", {R"(expected a scenario object {"build": ..., "steps": [...]})"}},
        {"{}", {"build: a scenario needs a build list"}},
        {R"({"build": "b.json", "bogus": 1, "// note": "ignored"})",
         {"bogus: unknown key (a scenario has build, scene, frame_time, end, load_frames, store, "
          "settings, screen, serve, steps)"}},
        {R"({"build": "b.json", "screen": "1920x1080"})",
         {"screen: expected [width, height]: whole numbers of pixels from 1 to 65536"}},
        {R"({"build": "b.json", "scene": -1, "load_frames": 0, "frame_time": 2})",
         {"frame_time: expected seconds from 0.000001 to 1",
          "load_frames: expected a whole number of frames", "scene: expected a scene number"}},
        {R"({"build": "b.json", "store": {"big": 4294967296, "huge": 1e300, "ok": 1.5}})",
         {"store.big: expected an int or a float", "store.huge: expected an int or a float"}},
        {R"({"build": "b.json", "steps": [{"at": 2, "click": "A"}, {"at": 1, "click": "B"}]})",
         {"steps[1].at: expected seconds, not earlier than the step before"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(app::read_scenario(json::parse(c.doc), file, errors)) << c.doc;
        // The table leaves out the file's name, which reading puts before each message, so it is
        // added here.
        std::vector<std::string> expected;
        for (const auto& m : c.messages)
            expected.push_back(std::string(file) + ": " + m);
        EXPECT_EQ(errors, expected) << c.doc;
    }
}

// Every number becomes the int, float or seconds it stands for only when it fits them, and the
// times and frames keep every run to a day of simulated time and a bounded number of frames.
TEST(ScenarioReader, RefusesNumbersOutsideTheirRanges) {
    // JSON text has no way to write infinity or NaN, so these cases put the doubles straight into
    // json values. That is also why Case holds a document here and not text to parse.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The lower limit is a microsecond. 4e-10 s is refused with the same words: it is less than
    // one nanosecond, and a frame of 0 ns would never move the clock.
    const std::string frame_time = "frame_time: expected seconds from 0.000001 to 1";
    const std::string end = "end: expected seconds from 0 to 86400 (one simulated day)";
    // Follows the key that brought the time there. For a step at 86000 s and another "after" 401
    // s, the sum of 86401 s is blamed on steps[1].after.
    const std::string past = "later than 86400 s: a run lasts at most one simulated day";
    const std::string time_scale = "steps[0].time_scale: expected a number from 0 to 100";
    struct Case {
        json doc;
        std::string message;  // empty: read without a problem
    };
    // Some values would look harmless if merely cast: 4294967298 is 2^32 + 2, which cut to 32 bits
    // is scene 2. The frame limit depends on the length of the run: 20 s in frames of 0.000001 s
    // is 20,000,000 frames and is refused, 86400 s in frames of 0.02 s is 4,320,000 and passes.
    // The same 0.000001 passes in a document with no end and no steps. Limits are tried from both
    // sides, such as a time scale of 100 and 100.5.
    const Case cases[] = {
        // whole numbers: no fraction, within int
        {with("scene", json::parse("4294967298")), "scene: expected a scene number"},
        {with("scene", 1.5), "scene: expected a scene number"},
        {with("scene", INT_MAX), ""},
        {with("load_frames", json::parse("1e20")),
         "load_frames: expected a whole number of frames"},
        {with("load_frames", json::parse("2147483648")),
         "load_frames: expected a whole number of frames"},
        {with("load_frames", 2.5), "load_frames: expected a whole number of frames"},
        // the store: ints within int, floats within float, nothing infinite or NaN
        {with("store", {{"n", json::parse("3000000000")}}), "store.n: expected an int or a float"},
        {with("store", {{"n", json::parse("-3000000000")}}), "store.n: expected an int or a float"},
        {with("store", {{"n", json::parse("1e39")}}), "store.n: expected an int or a float"},
        {with("store", {{"n", json::parse("-1e39")}}), "store.n: expected an int or a float"},
        {with("store", {{"n", inf}}), "store.n: expected an int or a float"},
        {with("store", {{"n", nan}}), "store.n: expected an int or a float"},
        {with("store", {{"a", INT_MAX}, {"b", INT_MIN}, {"c", 3.4e38}}), ""},
        // frames that move the clock, and not too many of them
        {with("frame_time", 1e-7), frame_time},
        {with("frame_time", 4e-10), frame_time},  // 0 ns
        {with("frame_time", 0), frame_time},
        {with("frame_time", nan), frame_time},
        {with("frame_time", inf), frame_time},
        {with("frame_time", 0.000001), ""},
        {{{"build", "b.json"}, {"frame_time", 0.000001}, {"end", 20}},
         "frame_time: too short for a run of 20 s (20000000 frames; a run has at most "
         "10000000)"},
        {{{"build", "b.json"}, {"frame_time", 0.001}, {"steps", {{{"at", 10001}, {"click", "A"}}}}},
         "frame_time: too short for a run of 10001 s (10001000 frames; a run has at most "
         "10000000)"},
        {{{"build", "b.json"}, {"frame_time", 0.02}, {"end", 86400}}, ""},
        // a run ends within a simulated day
        {with("end", 86400.5), end},
        {with("end", -1), end},
        {with("end", inf), end},
        {with("end", nan), end},
        {with_steps({{{"at", 86400.5}, {"click", "A"}}}), "steps[0].at: " + past},
        {with_steps({{{"at", inf}, {"click", "A"}}}),
         "steps[0].at: expected seconds, not earlier than the step before"},
        {with_steps({{{"at", nan}, {"click", "A"}}}),
         "steps[0].at: expected seconds, not earlier than the step before"},
        {with_steps({{{"at", 86000}, {"click", "A"}}, {{"after", 401}, {"click", "B"}}}),
         "steps[1].after: " + past},
        {with_steps({{{"after", inf}, {"click", "A"}}}), "steps[0].after: expected seconds"},
        {with_steps({{{"after", nan}, {"click", "A"}}}), "steps[0].after: expected seconds"},
        {with_steps({{{"at", 86400}, {"click", "A"}}}), ""},
        // what a step sets: a time scale the clock can take, a finite axis value
        {with_steps({{{"time_scale", 100.5}}}), time_scale},
        {with_steps({{{"time_scale", inf}}}), time_scale},
        {with_steps({{{"time_scale", nan}}}), time_scale},
        {with_steps({{{"time_scale", 100}}}), ""},
        {with_steps({{{"axis", "A"}, {"value", nan}}}), "steps[0].value: expected a finite number"},
        {with_steps({{{"axis", "A"}, {"value", -inf}}}),
         "steps[0].value: expected a finite number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const bool read = app::read_scenario(c.doc, file, errors).has_value();
        // This text is shown when a check fails. nlohmann::json writes infinity and NaN as null,
        // so such a case appears with a null in it. The replace handler keeps dump from throwing
        // on bytes that are not UTF-8.
        const std::string shown = c.doc.dump(-1, ' ', false, json::error_handler_t::replace);
        // Reading must succeed exactly when the case expects no message.
        EXPECT_EQ(read, c.message.empty()) << shown;
        if (c.message.empty())
            EXPECT_EQ(errors, std::vector<std::string>{}) << shown;
        else
            EXPECT_EQ(errors, std::vector<std::string>{std::string(file) + ": " + c.message})
                << shown;
    }
}

TEST(ScenarioReader, TheStoreIsReadAsIntsAndFloats) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(
        with("store", json::parse(R"({"max": 2147483647, "min": -2147483648, "f": 5.0,
                                      "big": 3.4e38, "tiny": -1.5})")),
        file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    // An ASSERT, because the loop below uses the store's size to index the five entries of
    // expected.
    ASSERT_EQ(s->store.size(), 5u);
    // The entries come back sorted by key, not as written. A number written 5.0 must come back as
    // the float 5.0f although it is whole, while the two ints at the ends of the range must stay
    // ints. 3.4e38 is just under the largest float.
    const std::pair<std::string, host::StoreValue> expected[] = {
        {"big", 3.4e38f}, {"f", 5.0f}, {"max", INT_MAX}, {"min", INT_MIN}, {"tiny", -1.5f}};
    for (std::size_t i = 0; i < s->store.size(); ++i) {
        EXPECT_EQ(s->store[i].key, expected[i].first);
        EXPECT_EQ(s->store[i].value, expected[i].second) << expected[i].first;
    }
}

TEST(ScenarioReader, AnArgumentNestsAtMostSixteenDeep) {
    const std::string too_deep = std::string(file) + ": steps[0].arg: nested deeper than 16 levels";
    struct Case {
        std::size_t depth;
        bool read;
    };
    // 16 and 17 stand on the two sides of the limit, and 0 is a bare number. The depth of 100,000
    // must end in the same message as 17: code that went down one call for each level could run
    // out of stack there.
    const Case cases[] = {{0, true}, {16, true}, {17, false}, {100'000, false}};
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        auto s = app::read_scenario(call_with_arg(nested(c.depth)), file, errors);
        EXPECT_EQ(s.has_value(), c.read) << c.depth;
        // An accepted argument must leave no messages, and a refused one exactly the one message.
        EXPECT_EQ(errors, c.read ? std::vector<std::string>{} : std::vector<std::string>{too_deep})
            << c.depth;
    }
    // Nested in an object too: {"a": {"a": ... 1}}.
    json deep = 1;
    // Seventeen objects, one more than allowed, so that objects count as levels just as arrays do.
    for (int i = 0; i < 17; ++i) {
        json outer = json::object();
        outer["a"] = std::move(deep);
        deep = std::move(outer);
    }
    std::vector<std::string> errors;
    EXPECT_FALSE(app::read_scenario(call_with_arg(std::move(deep)), file, errors));
    EXPECT_EQ(errors, std::vector<std::string>{too_deep});
}

TEST(ScenarioRun, TheStoreKeepsTheIntsAtTheEdgesOfTheirRange) {
    std::vector<std::string> errors;
    // The two values are the largest and the smallest 32-bit int, given as the day and the balance
    // the run starts with.
    auto s = app::read_scenario(
        with("store", json::parse(R"({"curr_Day_No": 2147483647, "MyBalance": -2147483648})")),
        file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    std::ostringstream out, err;
    ASSERT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
    // The state is the JSON after the "# state" heading; 8 is the length of that heading with its
    // line break, so the two must change together.
    const json state = json::parse(out.str().substr(out.str().find("# state\n") + 8));
    EXPECT_EQ(state["balance"], INT_MIN);
    // The state shows the stored day plus one: 2147483647 becomes 2147483648, which no longer fits
    // an int and has to be worked out in a wider type.
    EXPECT_EQ(state["day"], 2147483648LL) << "the day after the last one, not an overflow";
    // The store itself still holds the number it was given; the one added for the day is not
    // written back.
    EXPECT_EQ(state["store"]["curr_Day_No"], INT_MAX);
}

TEST(ScenarioRun, AStoreStepWritesItsKeysWhenItsTimeComes) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(
        with("steps", json::parse(R"([{"at": 0.5, "store": {"curr_Day_No": 7, "Scale": 1.5}}])")),
        file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    std::ostringstream out, err;
    ASSERT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
    // The step was written with curr_Day_No first, but the line shows Scale first: the keys are
    // sorted by their bytes, where capital letters come before small ones. The time at the front
    // is the step's own 0.5 s.
    EXPECT_NE(out.str().find(R"(   0.500 > store {"Scale":1.5,"curr_Day_No":7})"),
              std::string::npos)
        << out.str();
    // The line above shows that the step was logged; the final state shows that its values reached
    // the store, the int and the float alike.
    const json state = json::parse(out.str().substr(out.str().find("# state\n") + 8));
    EXPECT_EQ(state["store"]["curr_Day_No"], 7);
    EXPECT_EQ(state["store"]["Scale"], 1.5);
}

TEST(ScenarioRun, AStoreKeyThatIsNotUtf8IsShownReplaced) {
    // A store file may hold any bytes in its keys; the final state is still printed.
    std::vector<std::string> errors;
    // The byte 0xff never occurs in UTF-8. The document is built in code because json::parse would
    // refuse such a key.
    auto s = app::read_scenario(with("store", {{"bad\xff", 1}}), file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    std::ostringstream out, err;
    ASSERT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
    // The three bytes are the UTF-8 form of U+FFFD, the replacement character, standing where 0xff
    // was. Without the replacing, nlohmann::json throws when it prints such a string.
    EXPECT_NE(out.str().find("\"bad\xef\xbf\xbd\": 1"), std::string::npos) << out.str();
}

TEST(ScenarioRun, AStoreOfAHundredThousandKeysIsDumpedInByteOrder) {
    constexpr int keys = 100'000;
    json store = json::object();
    // Filled from the highest number down, so the expected order cannot come from the order of
    // insertion.
    for (int i = keys - 1; i >= 0; --i) {
        char key[16];
        // The zeros in front make byte order and number order agree: k000009 comes before k000010,
        // whereas k10 would come before k9. With six digits a key takes 8 bytes with its ending
        // zero, well within the buffer.
        std::snprintf(key, sizeof key, "k%06d", i);
        store[key] = i;
    }
    std::vector<std::string> errors;
    auto s = app::read_scenario(with("store", std::move(store)), file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    std::ostringstream out, err;
    ASSERT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
    // Read line by line: parsing it back as ordered JSON would itself look through the keys one
    // by one.
    std::istringstream lines(out.str());
    std::string line;
    // Skips to the line that opens the store and has nothing to do for the lines before it. If
    // that line never comes, the output is used up and the first check in the loop below fails.
    while (std::getline(lines, line) && line != "  \"store\": {") {
    }
    for (int i = 0; i < keys; ++i) {
        char expected[32];
        // The last entry has no comma after it, as JSON requires; the spaces in front match the
        // dump's indent at this depth.
        std::snprintf(expected, sizeof expected, "    \"k%06d\": %d%s", i, i,
                      i + 1 < keys ? "," : "");
        // ASSERT, not EXPECT: one missing or misplaced key would otherwise fail again on nearly
        // each line after it, up to 100,000 times.
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line, expected);
    }
    ASSERT_TRUE(std::getline(lines, line));
    // The comma shows that the store is closed here and that another key of the state comes after
    // it.
    EXPECT_EQ(line, "  },");
}

TEST(ScenarioRun, AFailingStepKeepsTheTranscriptBeforeIt) {
    std::vector<std::string> errors;
    // The fourth step names an object that does not exist. The steps before it must leave their
    // lines, and the one after it, at 2.0 s, must not run.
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
    // The failing click has its line, so a step is logged before it is applied. The whole output
    // is compared, which also shows that no "# state" part follows a failed run. The inactive menu
    // in the peek is the effect of the first click.
    EXPECT_EQ(out.str(),
              "# log\n"
              "   0.500 > click Canvas/Menu/Settings\n"
              "   1.000 > call Audio/Click op Play\n"
              "   1.000 ? Canvas/Menu: inactive\n"
              "   1.500 > click Canvas/Nowhere\n");
    // Problems go to the error stream and not into the transcript; the step is counted from 0, so
    // the fourth is steps[3].
    EXPECT_EQ(err.str(), std::string(file) + ": steps[3]: no object at \"Canvas/Nowhere\"\n");
}

// A scenario of the walking example (a player, a box, a pick-up button).
json walking(json steps) {
    // Works like with_steps, with another build list: the tests of walking, holding and pressing
    // need a player and a pick-up button.
    return {{"build", "../examples/walk_build.json"}, {"steps", std::move(steps)}};
}

TEST(ScenarioReader, DecodesTheThumbsSteps) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(walking(json::parse(R"([
        {"axis": "Vertical", "value": 0.5, "for": 2},
        {"press": "Canvas/PickUp"},
        {"release": "Canvas/PickUp"},
        {"walk_to": "Box", "within": 1.5, "limit": 10}
    ])")),
                                file, errors);
    ASSERT_TRUE(s) << ::testing::PrintToString(errors);
    // The hold is optional in an axis step; reading its value here relies on this step having a
    // "for".
    EXPECT_EQ(std::get<app::steps::Axis>(s->steps[0].action).hold_for->value, 2.0);
    EXPECT_EQ(std::get<app::steps::Press>(s->steps[1].action).path, "Canvas/PickUp");
    EXPECT_EQ(std::get<app::steps::Release>(s->steps[2].action).path, "Canvas/PickUp");
    const auto& w = std::get<app::steps::WalkTo>(s->steps[3].action);
    EXPECT_EQ(w.path, "Box");
    EXPECT_EQ(w.within.value, 1.5);
    EXPECT_EQ(w.limit.value, 10.0);
    // The four steps all start at 0, and the hold of 2 s moves the end to 2. The walk's limit of
    // 10 s is not added: it only bounds how long the walk may take.
    EXPECT_EQ(s->end, 2);  // the hold lets go at 2
    std::vector<std::string> described;
    for (const app::Step& st : s->steps)
        described.push_back(app::describe_step(st.action));
    EXPECT_EQ(described, (std::vector<std::string>{
                             "> axis Vertical value 0.5 for 2", "> press Canvas/PickUp",
                             "> release Canvas/PickUp", "> walk_to Box within 1.5 limit 10"}));
}

// Each case runs a whole scenario and compares its exit code, the start of its transcript and its
// error text.
TEST(ScenarioRun, TheThumbsStepsAndWhatTheyReport) {
    struct Case {
        const char* name;
        const char* build;  // "walk" or "menu"
        const char* steps;
        int code;
        // Only the start is compared, so a case need not spell out the final state. A case that
        // must show that nothing more was logged ends its text with the "# state" heading.
        const char* log;    // the start of the transcript
        // Empty when the run must end without a problem.
        const char* error;  // after the file's name
    };
    // The hold that starts at 0.1 s for 0.2 s lets go at 0.3 s with a line of its own. In the
    // second case a new value at 0.2 s replaces it, so "# state" follows directly and no line at
    // 0.3 s sets the axis back to 0. The last case peeks after the press and after the release:
    // the menu is still active at the first and gone at the second, so the click belongs to the
    // release.
    const Case cases[] = {
        {"a held axis lets go at its time", "walk",
         R"([{"at": 0.1, "axis": "Horizontal", "value": 1, "for": 0.2},
             {"at": 0.2, "peek": ["Box"]}])",
         0,
         "# log\n"
         "   0.100 > axis Horizontal value 1 for 0.2\n"
         "   0.200 ? Box: active, at (2.0, 0.25, 3.0)\n"
         "   0.300 > axis Horizontal value 0 (held for 0.2)\n",
         ""},
        {"a later step on the axis replaces the hold", "walk",
         R"([{"at": 0.1, "axis": "Horizontal", "value": 1, "for": 0.2},
             {"at": 0.2, "axis": "Horizontal", "value": 0.5}])",
         0,
         "# log\n"
         "   0.100 > axis Horizontal value 1 for 0.2\n"
         "   0.200 > axis Horizontal value 0.5\n"
         "# state\n",
         ""},
        {"a walk that runs out of time", "walk",
         R"([{"walk_to": "Box", "within": 0.5, "limit": 0.5}, {"peek": ["Box"]}])", 1,
         "# log\n"
         "   0.000 > walk_to Box within 0.5 limit 0.5\n",
         ": steps[0]: walk_to \"Box\": the player is still 2.6 m away after 0.5 s\n"},
        {"a walk to nothing", "walk", R"([{"walk_to": "Nowhere", "within": 1, "limit": 5}])", 1,
         "# log\n"
         "   0.000 > walk_to Nowhere within 1 limit 5\n",
         ": steps[0]: walk_to \"Nowhere\": no object there\n"},
        {"a walk without a player", "menu", R"([{"walk_to": "Audio", "within": 1, "limit": 5}])", 1,
         "# log\n"
         "   0.000 > walk_to Audio within 1 limit 5\n",
         ": steps[0]: walk_to \"Audio\": no player (no ThirdPersonController) in the scene\n"},
        {"a drive without a car being driven", "walk",
         R"([{"drive_to": "Box", "within": 1, "limit": 5}])", 1,
         "# log\n"
         "   0.000 > drive_to Box within 1 limit 5\n",
         ": steps[0]: drive_to \"Box\": no car being driven (no Vehicle with its driver in)\n"},
        {"a press on what takes none", "walk", R"([{"press": "Box"}])", 1,
         "# log\n"
         "   0.000 > press Box\n",
         ": steps[0]: \"Box\" has no JoystickPress or Button\n"},
        {"a release on nothing", "walk", R"([{"release": "Canvas/Nowhere"}])", 1,
         "# log\n"
         "   0.000 > release Canvas/Nowhere\n",
         ": steps[0]: no object at \"Canvas/Nowhere\"\n"},
        {"a button clicks at the release", "menu",
         R"([{"press": "Canvas/Menu/Settings"}, {"peek": ["Canvas/Menu"]},
             {"after": 0.5, "release": "Canvas/Menu/Settings"}, {"peek": ["Canvas/Menu"]}])",
         0,
         "# log\n"
         "   0.000 > press Canvas/Menu/Settings\n"
         "   0.000 ? Canvas/Menu: active\n"
         "   0.500 > release Canvas/Menu/Settings\n"
         "   0.500 ? Canvas/Menu: inactive\n",
         ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const json steps = json::parse(c.steps);
        // A build other than "walk" means the bundled example with the menu.
        auto s = app::read_scenario(
            std::string(c.build) == "walk" ? walking(steps) : with_steps(steps), file, errors);
        ASSERT_TRUE(s) << c.name << ::testing::PrintToString(errors);
        std::ostringstream out, err;
        EXPECT_EQ(app::run_scenario(*s, out, err), c.code) << c.name;
        // An output shorter than the expected start is compared as it is and fails, since substr
        // stops at the end of the text.
        EXPECT_EQ(out.str().substr(0, std::string(c.log).size()), c.log) << c.name;
        // The first character is the ending zero when no error is expected, and then the error
        // stream must be empty too.
        EXPECT_EQ(err.str(), c.error[0] ? std::string(file) + c.error : "") << c.name;
    }
}

// Steps are applied straight to a runtime here, without a scenario file or a clock, so the
// control's own state can be looked at between the press and the release.
TEST(ScenarioRun, AJoystickPressIsPressedAndReleased) {
    auto rt = app::make_game_runtime();
    host::Object& o = rt->create_object("Stick");
    auto& press = o.add_component<host::JoystickPress>();
    host::HeadlessPlatform platform;
    // std::nullopt means the step had no problem. The flag is checked as well, since a press that
    // did nothing could also return no problem.
    EXPECT_EQ(app::apply_step(app::steps::Press{"Stick"}, *rt, platform), std::nullopt);
    EXPECT_TRUE(press.pressed);
    EXPECT_EQ(app::apply_step(app::steps::Release{"Stick"}, *rt, platform), std::nullopt);
    EXPECT_FALSE(press.pressed);

    // Switched off, it ignores the press and the log says so.
    press.set_enabled(false);
    // An ignored press is not a problem: the step still returns std::nullopt, so a scenario goes
    // on, and the log is where the reason can be seen.
    EXPECT_EQ(app::apply_step(app::steps::Press{"Stick"}, *rt, platform), std::nullopt);
    EXPECT_FALSE(press.pressed);
    EXPECT_TRUE(rt->log().contains("(press ignored: press control not enabled or not active)"));
}

TEST(Peek, ShowsARenderersMaterialsInOrder) {
    auto rt = app::make_game_runtime();
    host::Material& wood = rt->assets().add_material({"Wood", {0.72f, 0.55f, 0.38f, 1}});
    // The alpha is a tiny negative number on purpose: rounded for display it must read 0.0 and not
    // -0.0.
    host::Material& glow = rt->assets().add_material({"Glow", {1, 0.85f, 0.2f, -0.00001f}});
    // The empty braces leave the colour at its default, shown as white with full alpha. The two
    // pairs after it are the offset and then the scale.
    host::Material& sheet = rt->assets().add_material({"Sheet", {}, {0.25f, 0.5f}, {0.25f, 0.5f}});
    // Here the scale is 1 by 1, so the line shows the offset alone; Wood and Glow, with neither
    // given, show neither.
    host::Material& shifted = rt->assets().add_material({"Shifted", {}, {0.5f, 0}, {1, 1}});
    struct Case {
        // The pointers borrow materials that were added to the runtime's assets, and an entry may
        // be null.
        std::vector<host::Material*> materials;
        const char* line;
    };
    // An empty list adds nothing after "active", while a null entry is shown as "material none",
    // so it still takes its place in the order.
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
        // The whole list is replaced for each case, so the one renderer can serve them all without
        // keeping materials from the case before.
        renderer.shared_materials = c.materials;
        EXPECT_EQ(app::peek_line(*rt, "Prop"), c.line);
    }
}

TEST(Peek, ShowsTheLastCallAnAnimatorWasGiven) {
    auto rt = app::make_game_runtime();
    auto& animator = rt->create_object("Mother").add_component<host::Animator>();
    // An animator that has not been called yet adds nothing to the line.
    EXPECT_EQ(app::peek_line(*rt, "Mother"), "Mother: active");
    animator.set_bool("Walk", true);
    animator.set_trigger("Pick");
    // The set_bool call is no longer shown: a later call takes its place, even one of another
    // kind.
    EXPECT_EQ(app::peek_line(*rt, "Mother"), "Mother: active, animator set_trigger(Pick)");
}

}  // namespace

TEST(Transcript, ALogLineStaysOneLineWhateverItsTextHolds) {
    // A downloaded body logged whole must not start lines that read like transcript entries.
    auto rt = app::make_game_runtime();
    app::Transcript transcript(*rt);
    // The text after the line break copies the look of an entry, with a time and a level. Printed
    // raw it would pass for a second entry, an error at 0.100 s that never happened.
    rt->log().info("feed: [\n   0.100 E forged\r\t\x01]");
    std::ostringstream out;
    transcript.print(out);
    EXPECT_EQ(out.str(), "# log\n   0.000 I feed: [\\n   0.100 E forged\\r\\t\\u0001]\n");
}
