// A scenario's call of an operation with several arguments or a returned value: the arguments typed
// by the operation's signature, the returned value in the transcript line, and a clear problem for
// the wrong count or kind of argument, without the operation running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/scenario_reader.hpp"
#include "app/step_applier.hpp"
#include "host/components/widgets.hpp"

namespace {

using nlohmann::json;

/// A counter with scenario operations of every argument kind, and a plain one-argument op that
/// level data could bind to.
class Tally : public host::Component {
public:
    // Add and Bump change this, so a test can tell from it whether a refused call ran after all.
    int total = 0;
    // Label appends its word here whether loud or not, so a test sees how often it ran and with
    // what.
    std::vector<std::string> heard;

    void Add(int a, int b) { total += a + b; }
    [[nodiscard]] int Total() const { return total; }
    // Element i is i * step cut toward zero, so Spread(3, 2) gives 0, 2, 4; an n of zero or less
    // gives an empty list. It covers a float argument and a list as the result.
    [[nodiscard]] std::vector<int> Spread(int n, float step) const {
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<int>(static_cast<float>(i) * step));
        return out;
    }
    std::string Label(bool loud, const std::string& word) {
        heard.push_back(word);
        return loud ? word + "!" : word;
    }
    // Null would give "none", but a path that names no object is refused before the call, as the
    // "Nowhere" case below shows.
    [[nodiscard]] std::string NameOf(host::Object* o) const { return o ? o->name() : "none"; }
    [[nodiscard]] bool Clickable(host::Button* b) const { return b != nullptr; }
    void Bump(int by) { total += by; }

    static void describe(host::TypeBuilder<Tally>& t) {
        // Operations registered with scenario_op fill in the transcript line when called, and a
        // wrong count is answered with the count they take. Bump goes through op instead, and its
        // call leaves that line empty. Moving an operation from one to the other changes what the
        // tests below expect.
        t.scenario_op("Add", &Tally::Add)
            .scenario_op("Total", &Tally::Total)
            .scenario_op("Spread", &Tally::Spread)
            .scenario_op("Label", &Tally::Label)
            .scenario_op("NameOf", &Tally::NameOf)
            .scenario_op("Clickable", &Tally::Clickable);
        t.op("Bump", &Tally::Bump);
    }
};

// GoogleTest builds a new fixture for each test, so totals and words from one test never reach the
// next. The member initialisers run before the constructor body, so rt is already made when the
// body uses it.
class ScenarioCalls : public ::testing::Test {
protected:
    ScenarioCalls() {
        rt->types().add<Tally>("Tally");
        // tally points at a component of an object that rt created, so it must not be used once rt
        // is gone.
        tally = &rt->create_object("Counter").add_component<Tally>();
        rt->create_object("Plain");
        // Knob has a Button and Plain is given none, which separates the accepted Clickable call
        // from the refused one.
        rt->create_object("Knob").add_component<host::Button>();
    }
    /// The call as a scenario file writes it, read by the scenario reader.
    app::steps::Call read(const std::string& step) {
        // "b.json" fills the required "build" key; after reading, nothing but the step's Call is
        // used.
        json doc = {{"build", "b.json"}, {"steps", json::array({json::parse(step)})}};
        std::vector<std::string> errors;
        auto s = app::read_scenario(doc, "t.json", errors);
        EXPECT_TRUE(s) << (errors.empty() ? "" : errors.front());
        // GoogleTest's ASSERT macros need a function that returns void, so a step that cannot be
        // read fails the EXPECT above and hands back an empty Call.
        if (!s) return {};
        return std::get<app::steps::Call>(s->steps.at(0).action);
    }

    std::unique_ptr<host::Runtime> rt = app::make_game_runtime();
    Tally* tally = nullptr;
};

TEST_F(ScenarioCalls, ArgumentsAreTypedAndTheResultIsShown) {
    struct Case {
        const char* step;
        const char* line;
    };
    // The cases share one Tally and run in order: Add brings the total to 5, and both Total calls
    // then read 5. For Total a missing "args" means the same as an empty list, and the "Knob" case
    // of NameOf shows "arg" standing in for a list of one.
    const Case cases[] = {
        {R"({"call": "Counter", "op": "Add", "args": [2, 3]})", "call Counter Tally.Add(2, 3)"},
        {R"({"call": "Counter", "op": "Total"})", "call Counter Tally.Total() -> 5"},
        {R"({"call": "Counter", "op": "Total", "args": []})", "call Counter Tally.Total() -> 5"},
        {R"({"call": "Counter", "op": "Spread", "args": [3, 2]})",
         "call Counter Tally.Spread(3, 2) -> [0,2,4]"},
        {R"({"call": "Counter", "op": "Label", "args": [true, "hi"]})",
         R"(call Counter Tally.Label(true, "hi") -> "hi!")"},
        {R"({"call": "Counter", "op": "NameOf", "args": ["Plain"]})",
         R"(call Counter Tally.NameOf("Plain") -> "Plain")"},
        {R"({"call": "Counter", "op": "NameOf", "arg": "Knob"})",
         R"(call Counter Tally.NameOf("Knob") -> "Knob")"},
        {R"({"call": "Counter", "component": "Tally", "op": "Clickable", "args": ["Knob"]})",
         R"(call Counter Tally.Clickable("Knob") -> true)"},
    };
    for (const Case& c : cases) {
        std::string called;
        // std::nullopt means the call had no problem; otherwise the result holds the problem's
        // text.
        EXPECT_EQ(app::call_operation(read(c.step), *rt, &called), std::nullopt) << c.step;
        EXPECT_EQ(called, c.line) << c.step;
    }
    EXPECT_EQ(tally->heard, std::vector<std::string>{"hi"});
}

TEST_F(ScenarioCalls, AWrongCountOrKindIsAProblemAndNothingRuns) {
    struct Case {
        const char* step;
        const char* problem;
    };
    // Kind and range are separate problems: 2.5 is not an int at all, while 4294967296 (2^32) is a
    // whole number too big for a 32-bit int, and 1e39 lies above the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"call": "Counter", "op": "Add", "args": [2]})",
         R"(operation "Add" takes 2 arguments (an int, an int), given 1)"},
        {R"({"call": "Counter", "op": "Add", "args": [1, 2, 3]})",
         R"(operation "Add" takes 2 arguments (an int, an int), given 3)"},
        {R"({"call": "Counter", "op": "Add"})",
         R"(operation "Add" takes 2 arguments (an int, an int), given 0)"},
        {R"({"call": "Counter", "op": "Total", "args": [1]})",
         R"(operation "Total" takes 0 arguments, given 1)"},
        {R"({"call": "Counter", "op": "NameOf", "args": []})",
         R"(operation "NameOf" takes 1 argument (an object), given 0)"},
        {R"({"call": "Counter", "op": "Add", "args": [2, "3"]})",
         R"(argument 2 of operation "Add" must be an int, found "3")"},
        {R"({"call": "Counter", "op": "Add", "args": [2.5, 3]})",
         R"(argument 1 of operation "Add" must be an int, found 2.5)"},
        {R"({"call": "Counter", "op": "Add", "args": [4294967296, 1]})",
         R"(argument 1 of operation "Add" does not fit an int: 4294967296)"},
        {R"({"call": "Counter", "op": "Spread", "args": [1, 1e39]})",
         R"(argument 2 of operation "Spread" does not fit a float: 1e+39)"},
        {R"({"call": "Counter", "op": "Label", "args": [1, "x"]})",
         R"(argument 1 of operation "Label" must be a bool, found 1)"},
        {R"({"call": "Counter", "op": "Label", "args": [true, null]})",
         R"(argument 2 of operation "Label" must be a string, found null)"},
        {R"({"call": "Counter", "op": "NameOf", "args": ["Nowhere"]})",
         R"(argument 1 of operation "NameOf" names no object: "Nowhere")"},
        {R"({"call": "Counter", "op": "NameOf", "args": [[1]]})",
         R"(argument 1 of operation "NameOf" must be an object, found [1])"},
        {R"({"call": "Counter", "op": "Clickable", "args": ["Plain"]})",
         R"(argument 1 of operation "Clickable": "Plain" has no Button)"},
        // A plain op takes one argument, so a list of two finds nothing to call.
        {R"({"call": "Counter", "op": "Bump", "args": [1, 2]})",
         R"(no component of "Counter" has an operation "Bump" that takes 2 arguments)"},
        {R"({"call": "Plain", "op": "Add", "args": [1, 2]})",
         R"(no component of "Plain" has an operation "Add" that takes 2 arguments)"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so the check that it stays empty concerns this call alone.
        std::string called;
        EXPECT_EQ(app::call_operation(read(c.step), *rt, &called), c.problem) << c.step;
        EXPECT_EQ(called, "") << c.step;
    }
    // Looked at after the whole table: an Add given 2 and "3" must not have run with the half that
    // was right.
    EXPECT_EQ(tally->total, 0);
    EXPECT_TRUE(tally->heard.empty());
}

TEST_F(ScenarioCalls, APlainOperationTakesItsOneArgumentFromAList) {
    std::string called;
    EXPECT_EQ(app::call_operation(read(R"({"call": "Counter", "op": "Bump", "args": [4]})"), *rt,
                                  &called),
              std::nullopt);
    // The list of one is unwrapped, so [4] calls Bump(4) on a total of 0.
    EXPECT_EQ(tally->total, 4);
    EXPECT_EQ(called, "");  // an ordinary call returns nothing to show
}

// Both mistakes are found while the step is read, so this test needs no runtime and no fixture.
TEST(ScenarioCallSteps, ArgsIsAListAndNotBesideArg) {
    struct Case {
        const char* step;
        const char* message;
    };
    const Case cases[] = {
        {R"({"call": "C", "op": "Add", "args": 3})",
         "steps[0].args: expected a list of arguments [...]"},
        {R"({"call": "C", "op": "Add", "arg": 1, "args": [1]})",
         R"(steps[0]: a call has "arg" or "args", not both)"},
    };
    for (const Case& c : cases) {
        json doc = {{"build", "b.json"}, {"steps", json::array({json::parse(c.step)})}};
        std::vector<std::string> errors;
        EXPECT_FALSE(app::read_scenario(doc, "t.json", errors)) << c.step;
        // Comparing the whole vector also checks that one mistake gives one message.
        EXPECT_EQ(errors, std::vector<std::string>{std::string("t.json: ") + c.message}) << c.step;
    }
}

}  // namespace
