// Calls by name: which component of an object receives an operation with an argument, which
// overload the argument picks, and what the problem says when nothing takes the call, in the words
// of level data and of scenarios.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/call_resolver.hpp"
#include "host/runtime.hpp"
#include "host/type_registry.hpp"

namespace {

using host::ArgKind;
using host::CallWording;

/// Every overload of Set, one a kind of plain argument.
class Dial : public host::Component {
public:
    // The bodies stay empty because these tests look only at which overload is chosen; none of the
    // methods is called.
    void SetNone() {}
    void SetBool(bool) {}
    void SetInt(int) {}
    void SetFloat(float) {}
    void SetText(std::string) {}

    // All five go under the one name Set, so only the kind of the argument can tell them apart.
    static void describe(host::TypeBuilder<Dial>& t) {
        t.op("Set", &Dial::SetNone);
        t.op("Set", &Dial::SetBool);
        t.op("Set", &Dial::SetInt);
        t.op("Set", &Dial::SetFloat);
        t.op("Set", &Dial::SetText);
    }
};

/// Set takes only a float; Aim an object or a Dial.
class Knob : public host::Component {
public:
    void Set(float) {}
    void AimAt(host::Object*) {}
    void AimAtDial(Dial*) {}

    // With no int overload, a whole number such as 3 has to go to the float one. A JSON string
    // fits both forms of Aim, and the table expects the object form to win.
    static void describe(host::TypeBuilder<Knob>& t) {
        t.op("Set", &Knob::Set);
        t.op("Aim", &Knob::AimAt);
        t.op("Aim", &Knob::AimAtDial);
    }
};

/// Aim takes only a Dial.
class Pointer : public host::Component {
public:
    void Aim(Dial*) {}
    // Without an object overload, a string argument here has to resolve to the component kind.
    static void describe(host::TypeBuilder<Pointer>& t) { t.op("Aim", &Pointer::Aim); }
};

class SubDial : public Dial {
public:
    // Registers no operation of its own: Set is reached through the base, which lets a call that
    // names Dial land on a SubDial.
    static void describe(host::TypeBuilder<SubDial>& t) { t.base<Dial>(); }
};

// A case with a null level_problem expects success and is checked against component and kind;
// otherwise both texts are compared and component and kind are not looked at.
struct CallCase {
    const char* name;
    std::vector<const char*> components;  // the target's component types, in order
    // Null leaves the choice of component to the operation and the argument.
    const char* want;                     // the type the call names, or null
    const char* op;
    // A null pointer means no argument at all, while the text null is parsed to a JSON null; the
    // cases expect both to pick the overload without a parameter.
    const char* arg;  // the argument as JSON, or null for none
    // where the call goes
    std::size_t component = 0;
    ArgKind kind = ArgKind::none;
    // or why not, in the two wordings
    const char* level_problem = nullptr;
    const char* scenario_problem = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages;
// without it the struct would appear as raw bytes.
void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.name;
}

class CallResolver : public ::testing::TestWithParam<CallCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no case sees a registry that another one
    // has changed.
    CallResolver() {
        types.add<Dial>("Dial");
        types.add<Knob>("Knob");
        types.add<Pointer>("Pointer");
        types.add<SubDial>("SubDial");
    }
    // Runs one case in one wording. The types go in by the order of c.components, so the component
    // index in the result is an index into that list.
    host::ResolvedCall resolve(const CallCase& c, CallWording wording) {
        std::vector<const host::TypeInfo*> candidates;
        for (const char* name : c.components)
            candidates.push_back(types.find(name));
        std::optional<nlohmann::json> arg;
        if (c.arg) arg = nlohmann::json::parse(c.arg);
        // The label "lamp" is what the problem texts call the target; no object of that name
        // exists here.
        return host::resolve_call(candidates, c.want ? types.find(c.want) : nullptr, c.op,
                                  arg ? &*arg : nullptr, "lamp", wording);
    }

    host::TypeRegistry types;
};

TEST_P(CallResolver, ChoosesTheComponentAndOverloadOrSaysWhyNot) {
    const CallCase& c = GetParam();
    const host::ResolvedCall level = resolve(c, CallWording::level_data);
    const host::ResolvedCall scenario = resolve(c, CallWording::scenario);
    // Both wordings must refuse together. The return keeps a refused call away from the checks
    // below, which read level.op.
    if (c.level_problem) {
        EXPECT_FALSE(level);
        EXPECT_EQ(level.problem, c.level_problem);
        EXPECT_FALSE(scenario);
        EXPECT_EQ(scenario.problem, c.scenario_problem);
        return;
    }
    // The assertion stops the test before level.op is dereferenced; the scenario result has the
    // same guard below.
    ASSERT_TRUE(level) << level.problem;
    EXPECT_EQ(level.component, c.component);
    EXPECT_EQ(level.op->name, c.op);
    EXPECT_EQ(level.op->arg, c.kind);
    EXPECT_TRUE(level.problem.empty());
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario.component, level.component) << "one rule for both";
    // Compares pointers: both wordings have to return the same registered overload, not two that
    // look alike.
    EXPECT_EQ(scenario.op, level.op);
}

// The first component with an overload that takes the argument wins: for true on Pointer, Knob,
// Dial, Pointer has no Set and Knob's takes only a float, so the index is 2. The range is checked
// after the overload is picked. 3000000000 on a Dial selects int, is past 2147483647, and is
// refused although Dial has a float overload too. On a Knob even 18446744073709551615 fits, since
// a float reaches about 3.4e38, while -1e39 does not.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallResolver,
    ::testing::Values(
        // the argument picks the overload
        CallCase{"no_argument", {"Dial"}, nullptr, "Set", nullptr, 0, ArgKind::none},
        CallCase{"null_is_no_argument", {"Dial"}, nullptr, "Set", "null", 0, ArgKind::none},
        CallCase{"bool", {"Dial"}, nullptr, "Set", "true", 0, ArgKind::boolean},
        CallCase{"whole_number_int_first", {"Dial"}, nullptr, "Set", "3", 0, ArgKind::integer},
        CallCase{"whole_number_then_float", {"Knob"}, nullptr, "Set", "3", 0, ArgKind::real},
        CallCase{"other_number", {"Dial"}, nullptr, "Set", "2.5", 0, ArgKind::real},
        CallCase{"string_text_first", {"Dial"}, nullptr, "Set", R"("x")", 0, ArgKind::text},
        CallCase{"string_then_object", {"Knob"}, nullptr, "Aim", R"("x")", 0, ArgKind::object},
        CallCase{
            "string_then_component", {"Pointer"}, nullptr, "Aim", R"("x")", 0, ArgKind::component},
        // the component
        CallCase{"first_that_takes_the_argument",
                 {"Pointer", "Knob", "Dial"},
                 nullptr,
                 "Set",
                 "true",
                 2,
                 ArgKind::boolean},
        CallCase{"first_of_two_alike", {"Dial", "Dial"}, nullptr, "Set", "1", 0, ArgKind::integer},
        CallCase{"named_type_over_an_earlier_match",
                 {"Dial", "Knob"},
                 "Knob",
                 "Set",
                 "3",
                 1,
                 ArgKind::real},
        CallCase{"named_base_type_takes_a_derived_one",
                 {"Knob", "SubDial"},
                 "Dial",
                 "Set",
                 "true",
                 1,
                 ArgKind::boolean},
        // problems
        CallCase{"named_type_missing",
                 {"Dial"},
                 "Knob",
                 "Set",
                 "1",
                 0,
                 ArgKind::none,
                 R"(object "lamp" has no Knob)",
                 R"("lamp" has no Knob)"},
        CallCase{"named_type_without_the_operation",
                 {"Knob"},
                 "Knob",
                 "Spin",
                 nullptr,
                 0,
                 ArgKind::none,
                 R"(unknown operation "Spin" of Knob)",
                 R"(Knob has no operation "Spin")"},
        CallCase{"no_component_with_the_operation",
                 {"Dial", "Knob"},
                 nullptr,
                 "Spin",
                 nullptr,
                 0,
                 ArgKind::none,
                 R"(unknown operation "Spin": no component of "lamp" has it)",
                 R"(no component of "lamp" has operation "Spin")"},
        CallCase{"argument_not_taken_names_the_first_with_the_operation",
                 {"Pointer", "Knob"},
                 nullptr,
                 "Set",
                 R"("x")",
                 0,
                 ArgKind::none,
                 R"(operation "Set" of Knob does not take "x")",
                 R"(operation "Set" does not take "x")"},
        CallCase{"argument_not_taken_names_the_named_type",
                 {"SubDial"},
                 "Dial",
                 "Set",
                 "[1]",
                 0,
                 ArgKind::none,
                 R"(operation "Set" of Dial does not take [1])",
                 R"(operation "Set" does not take [1])"},
        CallCase{"missing_argument",
                 {"Knob"},
                 nullptr,
                 "Set",
                 nullptr,
                 0,
                 ArgKind::none,
                 R"(operation "Set" of Knob does not take no argument)",
                 R"(operation "Set" does not take no argument)"},
        CallCase{"no_components",
                 {},
                 nullptr,
                 "Set",
                 nullptr,
                 0,
                 ArgKind::none,
                 R"(unknown operation "Set": no component of "lamp" has it)",
                 R"(no component of "lamp" has operation "Set")"},
        // the argument has to fit the overload it picks: never a wrapped or infinite value
        CallCase{"int_past_32_bits",
                 {"Dial"},
                 nullptr,
                 "Set",
                 "3000000000",
                 0,
                 ArgKind::none,
                 R"(argument 3000000000 of operation "Set" does not fit an int)",
                 R"(argument 3000000000 of operation "Set" does not fit an int)"},
        CallCase{"int_below_32_bits",
                 {"Dial"},
                 nullptr,
                 "Set",
                 "-2147483649",
                 0,
                 ArgKind::none,
                 R"(argument -2147483649 of operation "Set" does not fit an int)",
                 R"(argument -2147483649 of operation "Set" does not fit an int)"},
        CallCase{"int_past_64_bits",
                 {"Dial"},
                 nullptr,
                 "Set",
                 "18446744073709551615",
                 0,
                 ArgKind::none,
                 R"(argument 18446744073709551615 of operation "Set" does not fit an int)",
                 R"(argument 18446744073709551615 of operation "Set" does not fit an int)"},
        CallCase{"int_at_the_ends", {"Dial"}, nullptr, "Set", "-2147483648", 0, ArgKind::integer},
        CallCase{"float_past_its_range",
                 {"Dial"},
                 nullptr,
                 "Set",
                 "1e39",
                 0,
                 ArgKind::none,
                 R"(argument 1e+39 of operation "Set" does not fit a float)",
                 R"(argument 1e+39 of operation "Set" does not fit a float)"},
        CallCase{"whole_number_past_a_float",
                 {"Knob"},
                 nullptr,
                 "Set",
                 "-1e39",
                 0,
                 ArgKind::none,
                 R"(argument -1e+39 of operation "Set" does not fit a float)",
                 R"(argument -1e+39 of operation "Set" does not fit a float)"},
        CallCase{"large_whole_number_fits_a_float",
                 {"Knob"},
                 nullptr,
                 "Set",
                 "18446744073709551615",
                 0,
                 ArgKind::real},
        // what the problems show of names and arguments stays one short line
        CallCase{
            "long_argument_is_cut",
            {"Knob"},
            nullptr,
            "Set",
            R"("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")",
            0,
            ArgKind::none,
            R"(operation "Set" of Knob does not take "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...)",
            R"(operation "Set" does not take "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...)"},
        CallCase{"operation_name_escaped",
                 {"Knob"},
                 nullptr,
                 "Spin\nAround",
                 nullptr,
                 0,
                 ArgKind::none,
                 R"(unknown operation "Spin\nAround": no component of "lamp" has it)",
                 R"(no component of "lamp" has operation "Spin\nAround")"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArgumentCase {
    const char* name;
    ArgKind kind;
    const char* arg;                   // as JSON, or null for none
    // An empty optional means the argument is refused. That differs from host::Value{}, the value
    // an operation without a parameter gets.
    std::optional<host::Value> value;  // what plain_argument gives
};

void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainArgument : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(PlainArgument, IsTheValueOrNothingNeverAWrappedOne) {
    const ArgumentCase& c = GetParam();
    // Only the name and the argument kind are filled in; no method stands behind the operation, as
    // the two functions only convert.
    host::OpInfo op;
    op.name = "Set";
    op.arg = c.kind;
    std::optional<nlohmann::json> arg;
    if (c.arg) arg = nlohmann::json::parse(c.arg);
    const nlohmann::json* a = arg ? &*arg : nullptr;
    EXPECT_EQ(host::plain_argument(op, a), c.value);
    // Both functions have to agree on every case. The lookup can return null each time because no
    // case in the table names an object.
    EXPECT_EQ(host::call_argument(op, a, [](std::string_view) { return nullptr; }), c.value);
}

// Some values sit where a plain conversion would still give a number: 4294967296 is 2 to the 32nd
// and would wrap to 0 in a 32-bit int, 2.5 would be cut to 2, and 1e39 could become infinity as a
// float. Each has to give an empty result instead. 2147483647, the largest int, still passes, and
// a whole number is accepted for a float.
INSTANTIATE_TEST_SUITE_P(
    Calls, PlainArgument,
    ::testing::Values(
        ArgumentCase{"none", ArgKind::none, nullptr, host::Value{}},
        ArgumentCase{"bool", ArgKind::boolean, "true", host::Value{true}},
        ArgumentCase{"int", ArgKind::integer, "-7", host::Value{-7}},
        ArgumentCase{"int_top", ArgKind::integer, "2147483647", host::Value{2147483647}},
        ArgumentCase{"int_past_32_bits", ArgKind::integer, "4294967296", {}},
        ArgumentCase{"int_with_a_fraction", ArgKind::integer, "2.5", {}},
        ArgumentCase{"float", ArgKind::real, "2.5", host::Value{2.5f}},
        ArgumentCase{"float_from_a_whole_number", ArgKind::real, "3", host::Value{3.0f}},
        ArgumentCase{"float_past_its_range", ArgKind::real, "1e39", {}},
        ArgumentCase{"text", ArgKind::text, R"("hi")", host::Value{std::string("hi")}},
        ArgumentCase{"text_missing", ArgKind::text, nullptr, {}},
        ArgumentCase{"object_argument_without_an_object", ArgKind::object, "3", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The table above resolves against bare types; here the types come from an object with components.
TEST(CallResolverOnObjects, ServesTheComponentsOfALiveObject) {
    host::Runtime rt;
    rt.types().add<Dial>("Dial");
    rt.types().add<Knob>("Knob");
    host::Object& o = rt.create_object("Lamp");
    // The Knob is first in order and has a Set, but only for a float, so the resolver has to pass
    // it by for a string.
    o.add_component<Knob>();
    Dial& dial = o.add_component<Dial>();
    // This is a JSON string, not text to be parsed, so it picks the text overload.
    const nlohmann::json arg = "on";
    // component_types lists the types in the order of the object's components, which is what lets
    // call.component index o.components() below.
    host::ResolvedCall call = host::resolve_call(host::component_types(o), nullptr, "Set", &arg,
                                                 o.path(), CallWording::scenario);
    ASSERT_TRUE(call) << call.problem;
    // Compares addresses, so another component of the same type would not pass.
    EXPECT_EQ(o.components()[call.component].get(), &dial);
    EXPECT_EQ(call.op->arg, ArgKind::text);
}

}  // namespace
