// Designer numbers that the game turns into integers, cells, milliseconds or counts: the level
// check refuses a value out of its range with the field, the range and the value; a value that
// reaches the running game another way (set by code) is clamped with an error line, and nothing
// converts out of range. Also the bound on dynamic bodies, whose work grows with the square of how
// many touch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/components/collider.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/components/rigid_body.hpp"
#include "host/level/build_list.hpp"
#include "host/level/contact_rules.hpp"
#include "host/nav/recast_navigation.hpp"
#include "host/net/curl_http_client.hpp"
#include "host/number_bounds.hpp"
#include "host/physics/bullet_world.hpp"
#include "tests/chore_world.hpp"
#include "tests/host_probes.hpp"
#include "tests/level_snippets.hpp"

namespace {

using level_test::problems_of;
using level_test::Snippet;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// NaN compares false with everything, so a check written only as "below the minimum or above the
// maximum" lets it through. Infinity does fail such a check, which is why the two appear as
// separate cases below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- the level check ----

class NumberRangeCheck : public ::testing::TestWithParam<Snippet> {};

// The match is exact in number and order, so an extra problem line fails a row just as a missing
// one does, and a row with an empty list demands a scene without problems. The lines start with
// "s.json" because that is the name the snippets are checked under.
TEST_P(NumberRangeCheck, NamesTheFieldItsRangeAndTheValue) {
    EXPECT_THAT(problems_of(GetParam().objects), ElementsAreArray(GetParam().problems));
}

// Rows about the countdown give the chore both of its children, so that the child-count rule adds
// no line of its own. Problems need not come in the order the JSON gives the fields: with
// Total_seconds -1 written before Total_minutes 100, the minutes are still reported first. 1e39 is
// past the largest float, about 3.4e38, so it is refused while being read and never reaches the 0
// to 59 rule, hence its different wording. A cell_size of -1 likewise fails the "more than 0"
// rule, not the range of a cell.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumberRangeCheck,
    ::testing::Values(
        Snippet{"the_games_own_values",
                R"({"name": "Chore", "children": [{"name": "SubTasks"}, {"name": "Start"}],
                    "components": [{"type": "Level_Settings",
                    "Total_seconds": 59, "Total_minutes": 2}]},
                   {"name": "Nav", "components": [{"type": "NavMeshSettings",
                    "agent_radius": 0.3, "agent_height": 1.8, "cell_size": 0.2,
                    "cell_height": 0.1}]})",
                {}},
        Snippet{"a_chore_without_its_start_position",
                R"({"name": "Chore", "children": [{"name": "SubTasks"}],
                    "components": [{"type": "Level_Settings"}]},
                   {"name": "Bare", "components": [{"type": "Level_Settings"}]})",
                {"s.json: Chore [Level_Settings]: a chore needs two children: the sub-tasks "
                 "first, then the player's start position (found 1)",
                 "s.json: Bare [Level_Settings]: a chore needs two children: the sub-tasks "
                 "first, then the player's start position (found 0)"}},
        Snippet{"ten_billion_seconds",
                R"({"name": "Chore", "children": [{"name": "SubTasks"}, {"name": "Start"}],
                    "components": [{"type": "Level_Settings",
                    "Total_seconds": 1e10}]})",
                {"s.json: Chore [Level_Settings]: Total_seconds: the countdown's seconds must be "
                 "from 0 to 59 s, found 1e+10"}},
        Snippet{"negative_seconds_and_too_many_minutes",
                R"({"name": "Chore", "children": [{"name": "SubTasks"}, {"name": "Start"}],
                    "components": [{"type": "Level_Settings",
                    "Total_seconds": -1, "Total_minutes": 100}]})",
                {"s.json: Chore [Level_Settings]: Total_minutes: the countdown's minutes must be "
                 "from 0 to 99 min, found 100",
                 "s.json: Chore [Level_Settings]: Total_seconds: the countdown's seconds must be "
                 "from 0 to 59 s, found -1"}},
        Snippet{"seconds_past_any_float",
                R"({"name": "Chore", "children": [{"name": "SubTasks"}, {"name": "Start"}],
                    "components": [{"type": "Level_Settings",
                    "Total_seconds": 1e39}]})",
                {"s.json: Chore [Level_Settings]: Total_seconds: number 1e+39 does not fit a "
                 "float"}},
        Snippet{"a_tiny_cell_height",
                R"({"name": "Nav", "components": [{"type": "NavMeshSettings",
                    "cell_height": 1e-10}]})",
                {"s.json: Nav [NavMeshSettings]: cell_height: a cell of the navigation mesh must "
                 "be from 0.01 to 10 m, found 1e-10"}},
        Snippet{"a_huge_agent_and_a_negative_cell",
                R"({"name": "Nav", "components": [{"type": "NavMeshSettings",
                    "agent_radius": 1e30, "cell_size": -1}]})",
                {"s.json: Nav [NavMeshSettings]: agent_radius: an agent's size must be at most "
                 "100 m, found 1e+30",
                 "s.json: Nav [NavMeshSettings]: cell_size: a navigation setting must be more "
                 "than 0 m, found -1"}},
        Snippet{"a_billion_gems",
                R"({"name": "Game", "components": [{"type": "GameManager", "MaxGems": 1e9,
                    "seconds": 60, "minutes": -2}]})",
                {"s.json: Game [GameManager]: MaxGems: the number of gems must be from 0 to 100 "
                 "gems, found 1e+09",
                 "s.json: Game [GameManager]: minutes: the countdown's minutes must be from 0 to "
                 "99 min, found -2",
                 "s.json: Game [GameManager]: seconds: the countdown's seconds must be from 0 to "
                 "59 s, found 60"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the countdown, set past its range by code ----

struct CountdownCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Seconds come first, so a row's "40, 1" means 1:40.
    float seconds, minutes;
    const char* shown;                // the countdown's text a second after the story is confirmed
    std::vector<std::string> errors;  // each error line that says what was clamped
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing row
// would show up as the raw bytes of the struct.
void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already gets its test base through ChoreWorld, so it takes only the parameter from
// GoogleTest. Deriving from TestWithParam as well would bring in that base a second time.
class CountdownStart : public chore_test::ChoreWorld,
                       public ::testing::WithParamInterface<CountdownCase> {};

// The values are written straight into the component, past the level check, so the clamping seen
// here is the running game's own.
TEST_P(CountdownStart, StartsFromTheNearestEndOfItsRangeAndSaysSo) {
    const CountdownCase& c = GetParam();
    // A reference to the component in the world, not a copy: the game reads what is written here,
    // so the fields must be set before play() starts the countdown.
    Level_Settings& s = settings(0, 0);
    s.is_TimeBased = true;
    s.Total_seconds = c.seconds;
    s.Total_minutes = c.minutes;
    // The callback fills the manager's plan with a single chore, the one whose settings were
    // changed above, so the countdown under test is the one that runs.
    play([&](GameManager& g) {
        g.plan.List_TaskToPerform_PerDay = {1};
        g.plan.List_All_Payable_Tasks = {chore(0, 0)};
    });
    // The expected texts are two seconds below the clamped start: 1:40 shows 01:38 and 99:00 shows
    // 98:58. A change to when the countdown first ticks would therefore move all four rows at
    // once.
    seconds(1);
    EXPECT_EQ(time_text->text, c.shown);
    std::vector<std::string> errors;
    // Only error lines are gathered, so lines of other levels that the game writes while it starts
    // do not disturb the comparison.
    for (const auto& l : rt.log().lines())
        if (l.level == host::LogLevel::error) errors.push_back(l.text);
    // Order counts here too: when both fields are out of range, the line about the seconds comes
    // before the one about the minutes. For a row in range, the empty list proves that a good
    // value logs no error.
    EXPECT_EQ(errors, c.errors);
}

// How each clamp line begins: the object's path from its root, then the component's type in
// brackets.
const std::string chore_path = "House/Mother/Mother_0 [Level_Settings]: ";

// Each field is clamped by itself. In the third row -5 seconds become 0 and endless minutes become
// 99, so the countdown starts from 99:00. NaN has no nearest end and goes to the lower one: 2
// minutes and NaN seconds start from 2:00 and show 01:58, with the minutes left as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountdownStart,
    ::testing::Values(
        CountdownCase{"InRange", 40, 1, "01:38", {}},
        CountdownCase{"TenBillionSeconds",
                      1e10f,
                      0,
                      "00:57",
                      {chore_path + "Total_seconds: 1e+10 is outside 0 to 59; the countdown "
                                    "starts from 59"}},
        CountdownCase{"NegativeSecondsAndEndlessMinutes",
                      -5,
                      kInf,
                      "98:58",
                      {chore_path + "Total_seconds: -5 is outside 0 to 59; the countdown "
                                    "starts from 0",
                       chore_path + "Total_minutes: inf is outside 0 to 99; the countdown "
                                    "starts from 99"}},
        CountdownCase{"NotANumber",
                      kNaN,
                      2,
                      "01:58",
                      {chore_path + "Total_seconds: nan is outside 0 to 59; the countdown "
                                    "starts from 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- floats into integers ----

TEST(BoundedInt, KeepsEveryFloatInsideTheIntegersRange) {
    // The value is a double because a float cannot hold 2147483647: it would round to 2147483648
    // and the rows on either side of the limit would become the same number.
    struct Case {
        double value;
        int expected;
        // True only when the value was out of range. Losing a fraction does not count: 41.9
        // becomes 41 with the flag still false.
        bool clamped;
    };
    // Converting a floating value that does not fit the integer type is undefined behaviour in
    // C++, so the bounds have to be applied before the cast. The rows sit on INT_MAX and one step
    // past each end. NaN gives the lower end and is flagged as clamped.
    const Case cases[] = {
        {41.9, 41, false},
        {-41.9, -41, false},
        {2147483647.0, INT_MAX, false},
        {2147483648.0, INT_MAX, true},
        {-2147483649.0, INT_MIN, true},
        {1e30, INT_MAX, true},
        {-std::numeric_limits<double>::infinity(), INT_MIN, true},
        {std::numeric_limits<double>::quiet_NaN(), INT_MIN, true},
    };
    for (const Case& c : cases) {
        // Adds the value to any failure message, since all rows share the same two expectations.
        SCOPED_TRACE(c.value);
        const host::BoundedInt<int> got = host::bounded_int<int>(c.value);
        EXPECT_EQ(got.value, c.expected);
        EXPECT_EQ(got.clamped, c.clamped);
    }
    // The range's own ends, not only the type's.
    EXPECT_EQ(host::bounded_int<int>(300.0f, 0, 255).value, 255);
    // The largest long long, 2^63 - 1, has no exact double and rounds up to 2^63. A limit compared
    // as a double is thus one too high at this width, a problem that int does not have. 9.3e18
    // lies beyond it, the limit being about 9.22e18.
    EXPECT_EQ(host::bounded_int<long long>(9.3e18).value, std::numeric_limits<long long>::max());
}

// ---- a transfer's time limit ----

TEST(TransferTimeLimit, StopsAtTheLongestAndKeepsTheRest) {
    // The result is a long because that is the type libcurl takes for a time limit in
    // milliseconds.
    struct Case {
        double seconds;
        long ms;
        bool clamped;
    };
    // 600 s is the last value that passes unflagged and 600.5 s the first that is cut. Zero,
    // negative and NaN all give 0, no limit, and none of them counts as clamped; bounded_int, by
    // contrast, flags NaN.
    const Case cases[] = {
        {30, 30000, false},
        {0.0004, 1, false},  // rounded up: never 0, which would mean no limit at all
        {600, 600000, false},
        {600.5, 600000, true},
        {3.15e7, 600000, true},  // a year, as the client once allowed
        {1e300, 600000, true},
        {std::numeric_limits<double>::infinity(), 600000, true},
        {0, 0, false},
        {-1, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const host::BoundedInt<long> got = host::transfer_milliseconds(c.seconds);
        EXPECT_EQ(got.value, c.ms);
        EXPECT_EQ(got.clamped, c.clamped);
    }
}

TEST(TransferTimeLimit, AHugeOneIsCutAndLogged) {
    host::Log log;
    host::CurlHttpSettings settings;
    // The client is given a pointer to the log. The log is declared first and so is destroyed
    // last, and the pointer stays valid for the client's whole life.
    settings.log = &log;
    host::CurlHttpClient http(settings);
    // Nothing needs to answer: the limit is set as the transfer starts.
    const host::HttpTransferId id = http.start_get({"http://127.0.0.1:9/slow", 1e10});
    // The transfer is dropped at once, so the one line expected below has to come from starting it
    // and not from how it ended.
    http.cancel(id);
    // An ASSERT, because the next line indexes the log and must not run on an empty one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "network: the time limit of 1e+10 s for http://127.0.0.1:9/slow is longer than "
              "600 s; the transfer gets 600 s");
}

// ---- navigation cells ----

TEST(NavigationCells, AnAgentOfTooManyCellsIsRefusedBeforeItBecomesCells) {
    host::NavMeshInput in;
    // One box gives the build some ground to work on, so a refusal can only come from the
    // parameter that a case changes.
    in.boxes.push_back({{0, -0.5f, 0}, {5, 0.5f, 5}, {}});
    // A pointer to member lets each row name the one parameter it spoils; the others keep their
    // defaults.
    struct Case {
        const char* what;
        float host::NavMeshParams::*field;
        float value;
    };
    // Sizes are divided by the cell size to get whole cells. A height of 0 would divide by zero,
    // and an agent 1.8 m high in cells of 1e-10 m would need 1.8e10 of them, more than an int can
    // hold.
    const Case cases[] = {
        {"a huge radius", &host::NavMeshParams::agent_radius, 1e30f},
        {"an endless height", &host::NavMeshParams::agent_height, kInf},
        {"a climb of NaN", &host::NavMeshParams::agent_max_climb, kNaN},
        {"a cell height of no size", &host::NavMeshParams::cell_height, 0},
        {"a tiny cell height", &host::NavMeshParams::cell_height, 1e-10f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one bad value does not carry over into the next.
        host::NavMeshInput input = in;
        // The dot binds tighter than .*, so this reads as (input.params).*(c.field).
        input.params.*c.field = c.value;
        // A new navigation each time, so has_mesh() can speak only of this build.
        host::RecastNavigation nav;
        std::vector<std::string> problems;
        EXPECT_FALSE(nav.build(input, problems));
        EXPECT_FALSE(nav.has_mesh());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_THAT(problems[0], HasSubstr("no mesh is built"));
    }
}

TEST(NavigationCells, SettingsSetPastTheirRangeByCodeKeepTheDefaultWithAnErrorLine) {
    host::HeadlessPlatform headless;
    host::RecastNavigation nav;
    host::Platform p = headless.platform();
    // The runtime uses this object through the pointer, so nav is declared before rt and outlives
    // it.
    p.navigation = &nav;
    auto rt = app::make_game_runtime(p);
    host::Object& floor = rt->create_object("Floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<host::Collider>().size = {10, 1, 10};
    // The same two values make the build refuse in the test above. Here they are set on the
    // component by code, where no level check sees them.
    auto& s = rt->create_object("Nav").add_component<host::NavMeshSettings>();
    s.cell_height = 1e-10f;
    s.agent_radius = 1e30f;
    // The settings are read during the rebuild, so it has to come after they are changed.
    rt->rebuild_navigation();
    // There is a mesh only because the runtime swaps the bad values for defaults before it calls
    // the build; passed on as they are, they would be refused.
    EXPECT_TRUE(nav.has_mesh());
    // One line for each bad field, and none for the settings that were left alone.
    EXPECT_THAT(headless.log.lines().size(), 2u);
    EXPECT_TRUE(headless.log.contains(
        "Nav [NavMeshSettings]: agent_radius: an agent's size must be at most 100 m, found 1e+30; "
        "the mesh is built with 0.3"));
    EXPECT_TRUE(headless.log.contains(
        "Nav [NavMeshSettings]: cell_height: a cell of the navigation mesh must be from 0.01 to "
        "10 m, found 1e-10; the mesh is built with 0.05"));
}

// ---- dynamic bodies at one spot ----

std::string crates_at_one_spot(std::size_t n) {
    // Yields a bare list, "{...},{...}", with no brackets around it and no comma at the end, so
    // that a caller can append more objects.
    std::string objects;
    for (std::size_t i = 0; i < n; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "Crate)" + std::to_string(i) +
                   R"(", "position": [0, 1, 0], "components": [{"type": "Collider"},)" +
                   R"({"type": "RigidBody"}]})";
    return objects;
}

TEST(DynamicBodies, AThousandAtOneSpotAreRefusedByTheCheck) {
    const std::vector<std::string> problems = problems_of(crates_at_one_spot(1000));
    // The scene gets a single line with the total, not a line for each body over the limit.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "s.json: holds 1000 dynamic bodies (RigidBody without is_kinematic); a scene holds "
              "at most 256, since the physics work of bodies that touch grows with the square of "
              "their count");
}

TEST(DynamicBodies, TheLimitCountsOnlyDynamicOnes) {
    // As many dynamic bodies as a scene may hold, and kinematic ones beside them.
    std::string objects = crates_at_one_spot(host::kMaxDynamicBodies);
    // With these the scene holds 266 rigid bodies, of which 256 are dynamic. Counting every
    // RigidBody would refuse it.
    for (int i = 0; i < 10; ++i)
        objects += R"(, {"name": "Lift", "components": [{"type": "Collider"},
                      {"type": "RigidBody", "is_kinematic": true}]})";
    EXPECT_THAT(problems_of(objects), ::testing::IsEmpty());
}

TEST(DynamicBodies, ThoseStartingInAPileBeyondTheBoundStayOutOfTheSimulation) {
    host::HeadlessPlatform headless;
    host::BulletWorld physics;
    host::Platform p = headless.platform();
    p.physics = &physics;
    host::Runtime rt(p);
    // 64 + 20 = 84 crates, named Crate0 to Crate83. The first 64 fill the pile and the last 20 are
    // the ones left out.
    const std::size_t pile = host::BulletWorld::max_overlapping_bodies + 20;
    for (std::size_t i = 0; i < pile; ++i) {
        host::Object& o = rt.create_object("Crate" + std::to_string(i));
        o.transform().set_position({0, 1, 0});
        o.add_component<host::Collider>();
        o.add_component<host::RigidBody>();
    }
    // One apart, a crate that touches nothing joins as ever.
    host::Object& apart = rt.create_object("Apart");
    apart.transform().set_position({10, 1, 0});
    apart.add_component<host::Collider>();
    apart.add_component<host::RigidBody>();
    // Several steps, because a body left out must be reported once and not at every step: five
    // steps still give 20 lines, not 100.
    for (int i = 0; i < 5; ++i)
        rt.step(0.02);
    // The 64 crates admitted to the pile and the one that stands apart.
    EXPECT_EQ(physics.object_count(), host::BulletWorld::max_overlapping_bodies + 1);
    EXPECT_TRUE(physics.simulates(*apart.get_component<host::Collider>()));
    EXPECT_EQ(headless.log.lines().size(), 20u);
    // The last line names the last crate created, so bodies are taken in the order of their
    // creation and the later ones lose their place.
    EXPECT_THAT(
        headless.log.lines().back().text,
        HasSubstr("Crate83 [RigidBody]: starts overlapping 64 other dynamic bodies or more; "
                  "it is left out of the physics world"));
}

}  // namespace
