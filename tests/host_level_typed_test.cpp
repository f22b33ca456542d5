// Checked level data is typed: enumerations are written by name, values are decoded once when the
// file is checked (not again for each copy of a template), and event calls are resolved by the
// check into bindings that the builder only has to point at the built objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/level/build_list.hpp"
#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/quote.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host_test::Probe;
using ::testing::ElementsAre;

/// A field type that counts how often level data decodes and applies it.
struct Tally {
    // Holds the decoded number. The two counters beside it are static, so they are shared by every
    // Tally and outlive a single test.
    int value = 0;
    static inline int decodes = 0;
    static inline int applies = 0;
};

}  // namespace

// This specialization has to stand before Counter describes a Tally field, since a specialization
// must be declared before the use that would otherwise instantiate the primary template.
template <>
struct host::FieldTraits<Tally> {
    static std::string kind_name(TypeRegistry&) { return "tally"; }
    // The int decoder is fetched once and kept in the returned function; only calls of that
    // function count as decodes. The count goes up before the int decoder runs, so a value it
    // rejects is counted too.
    static FieldCodec::Decode decoder(TypeRegistry& r) {
        return [int_decoder = FieldTraits<int>::decoder(r)](const Json& j, CheckSink& sink) {
            ++Tally::decodes;
            return int_decoder(j, sink);
        };
    }
    // std::get<int> relies on the decoder above having delegated to the int decoder; it would
    // throw on another alternative of the variant.
    static void apply(Tally& out, const FieldValue& v, BuildSink&) {
        ++Tally::applies;
        out.value = std::get<int>(v.value);
    }
};

namespace {

// Declares no operations of its own, which the event call test uses: a search for an operation on
// an object has to pass over this component.
class Counter : public host::Component {
public:
    Tally tally;
    host::Ref<Object> target;

    static void describe(host::TypeBuilder<Counter>& t) {
        t.field("tally", &Counter::tally);
        t.field("target", &Counter::target);
    }
};

// A field rule answers with an empty string for an accepted value and with the problem's text
// otherwise. For -1 the text is "must not be below 0, found -1"; the check puts file, object,
// component and field name in front. NaN fails the comparison and so counts as a problem.
std::string below_zero_problem(const float& v) {
    return v >= 0 ? std::string() : "must not be below 0, found " + host::number_text(v);
}

/// A component that keeps its designer fields in member structs, one per concern, as a large
/// component does: level data still names each field as a field of the component.
class Clock : public host::Component {
public:
    struct Countdown {
        float seconds = 59;
        int laps = 0;
    } countdown;
    struct Wiring {
        host::Ref<Object> target;
        std::vector<host::Ref<Object>> marks;
    } wiring;
    bool running = false;

    // A grouped field is given by two member pointers, first the struct inside Clock and then the
    // member inside that struct. The order of these calls is the order in which the type lists its
    // fields, so "running" comes before "target" although wiring is declared first.
    static void describe(host::TypeBuilder<Clock>& t) {
        t.field("seconds", &Clock::countdown, &Countdown::seconds, &below_zero_problem);
        t.field("laps", &Clock::countdown, &Countdown::laps);
        t.field("running", &Clock::running);
        t.field("target", &Clock::wiring, &Wiring::target)
            .field("marks", &Clock::wiring, &Wiring::marks);
    }
};

// Tests go through check() and then build(), both working on the fixture's runtime, so the types
// known to the check are those the objects are built from.
class TypedLevel : public host_test::Traced {
protected:
    // The types must be registered before any check, which looks up component names in this
    // registry. The counters are reset because they keep their values from one test to the next.
    TypedLevel() {
        rt.types().add<Counter>("Counter");
        rt.types().add<Clock>("Clock");
        Tally::decodes = Tally::applies = 0;
    }

    /// Checks one scene document against the runtime's types.
    std::optional<host::LevelFile> check(const std::string& text) {
        host::LevelContext ctx;
        ctx.types = &rt.types();
        return host::parse_level(nlohmann::json::parse(text), "s.json", "objects", ctx, problems);
    }
    // Turns the problems into plain strings, so that matchers can compare whole messages and a
    // failed assertion can print them.
    [[nodiscard]] std::vector<std::string> problem_texts() const {
        std::vector<std::string> out;
        for (const host::Problem& p : problems)
            out.push_back(p.text());
        return out;
    }
    /// Builds every root of the file and brings them to life.
    std::vector<Object*> build(const host::LevelFile& file) {
        // Points into the file's own definitions, so the file must stay alive and unchanged during
        // the build.
        std::vector<const host::ObjectDef*> roots;
        for (const host::ObjectDef& d : file.roots)
            roots.push_back(&d);
        // The results are used in the order of the file's roots: tests take made[0] as the first
        // object in the JSON, made[1] as the second.
        std::vector<Object*> made =
            host::build_objects(rt, file, roots, nullptr, host::link_level(file, rt, {}));
        // Activation is a second pass over the finished roots, so that hooks of the first one run
        // when the later ones already exist.
        for (Object* o : made)
            rt.activate(*o);
        return made;
    }

    // Filled through a reference by check() and by the build list's load. It is not emptied
    // between calls, so a test that expects an exact list of problems checks only once.
    std::vector<host::Problem> problems;
};

// ---- enumerations ----

struct EnumCase {
    const char* name;
    std::string component;  // one component, as JSON
    int value;              // the shape it gives, or
    const char* problem;    // the problem it gives
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const EnumCase& c, std::ostream* os) {
    *os << c.name;
}

class EnumFields : public TypedLevel, public ::testing::WithParamInterface<EnumCase> {};

// A case with a problem text must yield no file and exactly that one problem. The others are
// built, and the component's enumerator is compared by its number.
TEST_P(EnumFields, AreWrittenByName) {
    const EnumCase& c = GetParam();
    // The component's JSON is pasted in as it stands, so each case can vary the type as well as
    // the shape.
    auto file = check(R"({"objects": [{"name": "Shape", "components": [)" + c.component + "]}]}");
    if (c.problem) {
        EXPECT_FALSE(file);
        EXPECT_THAT(problem_texts(), ElementsAre(c.problem));
        return;
    }
    ASSERT_TRUE(file) << ::testing::PrintToString(problem_texts());
    Object* o = build(*file).front();
    // Only one of the two components is present in a case. The lookup accepts derived types, so a
    // MeshRenderer is found as a Renderer.
    if (auto* collider = o->get_component<host::Collider>())
        EXPECT_EQ(static_cast<int>(collider->shape), c.value);
    else
        EXPECT_EQ(static_cast<int>(o->get_component<host::Renderer>()->shape), c.value);
}

// The numbers are positions in the list of names: "capsule" is third for a Collider and gives 2,
// "mesh" is fifth for a Renderer and gives 4. "plane" is valid for a Renderer, which shows that
// each enumeration is checked against its own names. In rows with a problem the 0 is not read.
INSTANTIATE_TEST_SUITE_P(
    Level, EnumFields,
    ::testing::Values(
        EnumCase{"first", R"({"type": "Collider", "shape": "box"})", 0, nullptr},
        EnumCase{"last", R"({"type": "Collider", "shape": "capsule"})", 2, nullptr},
        EnumCase{"left_out_keeps_the_default", R"({"type": "Collider"})", 0, nullptr},
        EnumCase{"of_a_derived_type", R"({"type": "MeshRenderer", "shape": "mesh"})", 4, nullptr},
        EnumCase{
            "unknown_name", R"({"type": "Collider", "shape": "cone"})", 0,
            R"(s.json: Shape [Collider]: shape: expected one of "box", "sphere", "capsule", found "cone")"},
        EnumCase{
            "a_name_of_another_enumeration", R"({"type": "Collider", "shape": "plane"})", 0,
            R"(s.json: Shape [Collider]: shape: expected one of "box", "sphere", "capsule", found "plane")"},
        EnumCase{
            "a_number", R"({"type": "Renderer", "shape": 1})", 0,
            R"(s.json: Shape [Renderer]: shape: expected one of "box", "sphere", "cylinder", "plane", "mesh", found 1)"},
        EnumCase{
            "names_are_case_sensitive", R"({"type": "Collider", "shape": "Box"})", 0,
            R"(s.json: Shape [Collider]: shape: expected one of "box", "sphere", "capsule", found "Box")"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- values decoded once ----

TEST_F(TypedLevel, TemplateCopiesApplyTheValuesDecodedByTheCheck) {
    host_test::TempDir dir;
    dir.write("scenes/s.json", R"({"objects": []})");
    // The target "lid" is an id inside the template itself, so it has to be resolved anew for each
    // copy.
    dir.write("templates/t.json", R"({"templates": [
      {"name": "Jar", "id": "jar", "components": [{"type": "Counter", "tally": 7, "target": "lid"}],
       "children": [{"name": "Lid", "id": "lid"}]}]})");
    host::BuildList list;
    // The build file is written while the arguments are evaluated, and the result of that write is
    // what load receives as the file to read. The scene and the template it names must be on disk
    // by then.
    ASSERT_TRUE(
        list.load(dir.write("build.json",
                            R"({"scenes": ["scenes/s.json"], "templates": ["templates/t.json"]})"),
                  rt, problems))
        << ::testing::PrintToString(problem_texts());
    // One Counter with one tally gives one decode during the load. Nothing has been built yet, so
    // nothing was applied.
    EXPECT_EQ(Tally::decodes, 1);
    EXPECT_EQ(Tally::applies, 0);

    // The template is looked up by its object's name "Jar", not by the id "jar".
    const host::Template* jar = rt.resource("Jar");
    ASSERT_NE(jar, nullptr);
    Object* one = rt.instantiate(*jar);
    Object* two = rt.instantiate(*jar);
    EXPECT_EQ(Tally::decodes, 1) << "copies do not decode the level data again";
    EXPECT_EQ(Tally::applies, 2);
    for (Object* copy : {one, two}) {
        auto* c = copy->get_component<Counter>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->tally.value, 7);
        EXPECT_EQ(c->target.get(), copy->find("Lid")) << "each copy points at its own lid";
    }
}

// ---- fields kept in member structs ----

TEST_F(TypedLevel, GroupedFieldsAreSetAndShownUnderTheirOwnNames) {
    // "laps" and "running" are left out on purpose to see defaults survive, and "target" and
    // "marks" name objects that come later in the file.
    auto file = check(R"({"objects": [
      {"name": "Clock", "components": [
        {"type": "Clock", "seconds": 12.5, "target": "goal", "marks": ["goal", "start"]}]},
      {"name": "Goal", "id": "goal"}, {"name": "Start", "id": "start"}]})");
    ASSERT_TRUE(file) << ::testing::PrintToString(problem_texts());
    std::vector<Object*> made = build(*file);
    auto* clock = made[0]->get_component<Clock>();
    ASSERT_NE(clock, nullptr);
    // 12.5 has an exact float representation, so plain equality is enough here and in the read
    // further down.
    EXPECT_EQ(clock->countdown.seconds, 12.5f);
    EXPECT_EQ(clock->countdown.laps, 0) << "a grouped field left out keeps its default";
    EXPECT_EQ(clock->wiring.target.get(), made[1]);
    ASSERT_EQ(clock->wiring.marks.size(), 2u);
    EXPECT_EQ(clock->wiring.marks[1].get(), made[2]);

    // What a field peek reads and a set step writes: the member inside its group.
    const host::TypeInfo& type = clock->type();
    std::vector<std::string> names;
    for (const host::FieldInfo& f : type.fields)
        names.push_back(f.name);
    EXPECT_THAT(names, ElementsAre("seconds", "laps", "running", "target", "marks"));
    clock->countdown.laps = 4;
    // The value was written straight into the struct, so reading 4 shows that the field's reader
    // reaches the live member and not a copy from the build. A float field is read as a double,
    // and a reference as the name of its object, "Goal", not the id "goal".
    EXPECT_EQ(std::get<int>(type.field("laps")->read(*clock).value), 4);
    EXPECT_EQ(std::get<double>(type.field("seconds")->read(*clock).value), 12.5);
    EXPECT_EQ(std::get<std::string>(type.field("target")->read(*clock).value), "Goal");
}

struct GroupedRuleCase {
    const char* name;
    const char* seconds;  // the level data's value
    float kept;           // the value built, or
    const char* problem;  // the problem the check gives
};

void PrintTo(const GroupedRuleCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupedFieldRules : public TypedLevel,
                          public ::testing::WithParamInterface<GroupedRuleCase> {};

TEST_P(GroupedFieldRules, AreCheckedAtTheFieldsOwnName) {
    const GroupedRuleCase& c = GetParam();
    // The value is inserted as raw JSON, so a case that wants a string brings its own quotes.
    // "laps" is always given, to show that writing "seconds" does not disturb the other member of
    // the same struct.
    auto file = check(std::string(R"({"objects": [{"name": "C", "components": [)") +
                      R"({"type": "Clock", "laps": 2, "seconds": )" + c.seconds + "}]}]}");
    if (c.problem) {
        EXPECT_FALSE(file);
        EXPECT_THAT(problem_texts(), ElementsAre(c.problem));
        return;
    }
    ASSERT_TRUE(file) << ::testing::PrintToString(problem_texts());
    auto* clock = build(*file).front()->get_component<Clock>();
    EXPECT_EQ(clock->countdown.seconds, c.kept);
    EXPECT_EQ(clock->countdown.laps, 2) << "setting one member leaves its neighbour as given";
}

// "-1" is a proper number and is stopped by the field's rule, while "soon" is stopped by its kind.
// Each gives exactly one problem, so the rule adds none of its own for a value that could not be
// decoded.
INSTANTIATE_TEST_SUITE_P(
    Level, GroupedFieldRules,
    ::testing::Values(GroupedRuleCase{"zero_is_kept", "0", 0, nullptr},
                      GroupedRuleCase{"a_fraction_is_kept", "0.25", 0.25f, nullptr},
                      GroupedRuleCase{"below_the_rule", "-1", 0,
                                      "s.json: C [Clock]: seconds: must not be below 0, found -1"},
                      GroupedRuleCase{
                          "of_the_wrong_kind", "\"soon\"", 0,
                          "s.json: C [Clock]: seconds: expected a number, found \"soon\""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- event calls resolved by the check ----

TEST_F(TypedLevel, EventCallsAreResolvedByTheCheckAndBuiltFromThat) {
    // The calls cover an operation found by searching the object, one whose text argument names a
    // component's object, one with the component given, and one on the object itself.
    std::optional<host::LevelFile> file = check(R"({"objects": [
      {"name": "Panel", "id": "panel", "components": [{"type": "Button", "on_click": [
        {"target": "sink", "op": "Count", "arg": 4},
        {"target": "sink", "op": "Link", "arg": "sink"},
        {"target": "sink", "component": "Probe", "op": "Point", "arg": "panel"},
        {"target": "panel", "op": "SetActive", "arg": false}
      ]}]},
      {"name": "Sink", "id": "sink",
       "components": [{"type": "Counter"}, {"type": "Probe", "label": "SinkProbe"}]}
    ]})");
    ASSERT_TRUE(file) << ::testing::PrintToString(problem_texts());
    // The single on_click list is one entry of events, and its calls keep the order of the JSON.
    ASSERT_EQ(file->events.size(), 1u);
    const std::vector<host::BindingDef>& calls = file->events[0];
    ASSERT_EQ(calls.size(), 4u);
    // Bindings name their targets by object index, since at this point there are definitions but
    // no built objects to point at.
    const std::uint32_t panel = file->roots[0].index, sink = file->roots[1].index;
    EXPECT_NE(panel, sink);

    EXPECT_EQ(calls[0].target, sink);
    // The component is a position in the target's list: Counter is 0 and Probe is 1.
    EXPECT_EQ(calls[0].component, 1u) << "the Counter has no Count: the Probe after it has";
    ASSERT_NE(calls[0].op, nullptr);
    EXPECT_EQ(calls[0].op->name, "Count");
    EXPECT_EQ(std::get<int>(calls[0].arg), 4);

    // Both arguments are written as a plain id. The operation decides what it means: Link takes a
    // component and Point an object, and arg_object holds the index either way.
    ASSERT_NE(calls[1].op, nullptr);
    EXPECT_EQ(calls[1].op->arg, host::ArgKind::component);
    EXPECT_EQ(calls[1].arg_object, sink);
    EXPECT_EQ(calls[2].op->arg, host::ArgKind::object);
    EXPECT_EQ(calls[2].arg_object, panel);

    EXPECT_EQ(calls[3].target, panel);
    EXPECT_EQ(calls[3].op, nullptr) << "SetActive on the object";
    EXPECT_EQ(std::get<bool>(calls[3].arg), false);

    std::vector<Object*> made = build(*file);
    // Drops the lines written while the objects came to life, so that the next take() holds only
    // what the click caused.
    take();
    made[0]->get_component<host::Button>()->click();
    // The calls run in their written order. SetActive adds no line because Panel carries no Probe;
    // its effect is checked on the object itself below.
    EXPECT_THAT(take(), ElementsAre("SinkProbe.Count(4)", "SinkProbe.Link(SinkProbe)",
                                    "SinkProbe.Point(Panel)"));
    EXPECT_FALSE(made[0]->active_self());
}

}  // namespace
