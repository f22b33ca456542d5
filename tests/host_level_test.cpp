// Level data: a build list with scenes, templates, sprites and materials is read and checked as a
// whole; every field kind reaches the built objects, and every problem is reported with its file,
// object path and field, all of a file's problems together, without touching the runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/level/build_list.hpp"
#include "host/level/level_parser.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host::Problem;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A component with a field of every kind level data can set.
class Everything : public host::Component {
public:
    // The plain fields start at false or zero and kitchen_scene gives each a different value
    // (true, -7, 2.5, 3), so a value the loader failed to write shows up as a failed check.
    bool on = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string title;
    host::Vec3 spot;
    host::Color tint;
    host::Rect area;
    // In level data both kinds of reference are written as an object id. A Ref<Object> resolves to
    // that object, while a Ref<Probe> resolves to the Probe on it, so "sink" yields the Sink
    // object for target and its Probe for helper. An object without a Probe is a problem for
    // helper but fine for target.
    host::Ref<Object> target;
    host::Ref<Probe> helper;
    // Assets and templates are written by name, not by id, and are looked up among those the build
    // list declares. The tests expect the very pointer the runtime hands out for that name, not an
    // equal copy.
    host::Sprite* icon = nullptr;
    host::Material* paint = nullptr;
    const host::Template* spawn = nullptr;
    std::vector<int> steps;
    // A list element follows the rules of its single counterpart, and a null reference is a legal
    // element that keeps its place in the list.
    std::vector<host::Ref<Object>> stops;
    std::vector<host::Material*> paints;
    // Written as a list of calls, each with a target id, an "op", and optionally a "component"
    // type and an "arg". Firing the event makes the calls in the order they are listed.
    host::Event done;

    // The strings given here are the keys that scenes use and that problem texts quote. Renaming
    // one means changing the scenes and the expected texts below with it, since a key that is not
    // registered is reported as an unknown field of Everything.
    static void describe(host::TypeBuilder<Everything>& t) {
        t.field("on", &Everything::on);
        t.field("count", &Everything::count);
        t.field("speed", &Everything::speed);
        t.field("precise", &Everything::precise);
        t.field("title", &Everything::title);
        t.field("spot", &Everything::spot);
        t.field("tint", &Everything::tint);
        t.field("area", &Everything::area);
        t.field("target", &Everything::target);
        t.field("helper", &Everything::helper);
        t.field("icon", &Everything::icon);
        t.field("paint", &Everything::paint);
        t.field("spawn", &Everything::spawn);
        t.field("steps", &Everything::steps);
        t.field("stops", &Everything::stops);
        t.field("paints", &Everything::paints);
        t.field("done", &Everything::done);
    }
};

// Kitchen's component refers to "sink" and "shelf" before the children with those ids appear, so
// this scene loads only if references are resolved after the objects have been read. It also
// covers the lenient spots: a comment key, a whole number for a double, a color without alpha, and
// calls both with and without a named component type.
constexpr const char* kitchen_scene = R"({
  "// note": "comments are keys starting with //",
  "objects": [
    {
      "name": "Kitchen", "id": "kitchen", "tag": "Room",
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        {
          "type": "Everything",
          "on": true, "count": -7, "speed": 2.5, "precise": 3, "title": "Wash up",
          "spot": [1, 2, 3], "tint": [0.5, 0.25, 1], "area": [1, 2, 30, 40],
          "target": "sink", "helper": "sink", "icon": "Star", "paint": "Glow", "spawn": "Bubble",
          "steps": [3, 1, 2], "stops": ["sink", "kitchen", null], "paints": ["Glow", "Matte"],
          "done": [
            {"target": "sink", "op": "Say", "arg": "clean"},
            {"target": "sink", "component": "Probe", "op": "Count", "arg": 4},
            {"target": "sink", "op": "Scale", "arg": 1.5},
            {"target": "sink", "op": "Flag", "arg": true},
            {"target": "sink", "op": "Point", "arg": "kitchen"},
            {"target": "sink", "op": "Link", "arg": "sink"},
            {"target": "shelf", "op": "SetActive", "arg": true},
            {"target": "sink", "op": "Ping"}
          ]
        }
      ],
      "children": [
        {"name": "Sink", "id": "sink",
         "components": [{"type": "Probe", "label": "SinkProbe"},
                        {"type": "Probe", "label": "Spare", "enabled": false}]},
        {"name": "Shelf", "id": "shelf", "active": false, "rect": [0, 0, 10, 5],
         "components": [{"type": "Probe"}]}
      ]
    }
  ]
})";

// The id "pop" means something only inside Bubble: the root's fields and its event call point at
// the template's own child. Each instantiated copy has to map that id to its own Pop. Crumb is the
// minimal template, without ids or children.
constexpr const char* things_templates = R"({
  "templates": [
    {"name": "Bubble", "id": "bubble",
     "components": [{"type": "Everything", "target": "pop", "helper": "pop",
                     "done": [{"target": "pop", "op": "Ping"}]}],
     "children": [{"name": "Pop", "id": "pop", "components": [{"type": "Probe"}]}]},
    {"name": "Crumb", "components": [{"type": "Probe"}]}
  ]
})";

// The smallest useful scene. It serves as the second scene of the full build list and as the valid
// scene next to the faults in the BuildListProblems cases.
constexpr const char* garden_scene =
    R"({"objects": [{"name": "Garden", "components": [{"type": "Probe"}]}]})";

// A scene's place in "scenes" is its index at run time, so kitchen is 0 and garden is 1. File
// names are relative to the folder of the build list. Matte gives only its name, which is enough
// for a material.
constexpr const char* build_json = R"({
  "scenes": ["scenes/kitchen.json", "scenes/garden.json"],
  "templates": ["templates/things.json"],
  "sprites": [{"name": "Star", "file": "pictures/star.png", "width": 32, "height": 16}],
  "materials": [{"name": "Glow", "color": [1, 0.9, 0.2, 0.5]}, {"name": "Matte"}],
  "tags": ["Room"]
})";

// Fixture that writes level files to a temporary folder and loads them through a BuildList. The
// runtime rt and the trace read by take() come from the base class.
class Level : public host_test::Traced {
protected:
    // Component types must be known before a load, because a type name that is not registered is
    // reported as a problem while the file is read.
    Level() { rt.types().add<Everything>("Everything"); }

    /// Writes a build list of one scene (and the usual templates and assets) and loads it.
    bool load_single(const std::string& scene, const std::string& templates = things_templates) {
        // All files must be on disk before load runs, as it reads the templates and the scene by
        // following the names in the list.
        dir.write("templates/things.json", templates);
        dir.write("scenes/s.json", scene);
        // This list is smaller than build_json: Glow is the sole material and Star has no size. A
        // scene passed to load_single that names Matte would fail to load.
        const std::string list = dir.write("build.json", R"({
          "scenes": ["scenes/s.json"], "templates": ["templates/things.json"],
          "sprites": [{"name": "Star", "file": "star.png"}], "materials": [{"name": "Glow"}]})");
        return build.load(list, rt, problems);
    }
    // Unlike load_single, this gives two scenes, so tests can tell scene indexes apart. The build
    // list is written last because write returns the path that load needs.
    bool load_full() {
        dir.write("scenes/kitchen.json", kitchen_scene);
        dir.write("scenes/garden.json", garden_scene);
        dir.write("templates/things.json", things_templates);
        return build.load(dir.write("build.json", build_json), rt, problems);
    }
    // Turns the problems into strings in their reported order, so that matchers can check both
    // wording and order and a failing test prints readable text.
    [[nodiscard]] std::vector<std::string> problem_texts() const {
        std::vector<std::string> out;
        for (const Problem& p : problems)
            out.push_back(p.text());
        return out;
    }

    host_test::TempDir dir;
    host::BuildList build;
    // Filled by load. The tests print it when a load that should succeed fails, which shows the
    // reason instead of a bare false.
    std::vector<Problem> problems;
};

// ---- a good build list ----

TEST_F(Level, EveryFieldKindReachesTheBuiltObjects) {
    // An ASSERT, because nothing after it makes sense without a loaded build list.
    ASSERT_TRUE(load_full()) << ::testing::PrintToString(problem_texts());
    // The scene source has to be set first: load_scene_now takes just an index, and that index
    // refers to the scenes of this build list.
    rt.set_scene_source(&build);
    ASSERT_TRUE(rt.load_scene_now(0));
    EXPECT_EQ(rt.active_scene(), 0);
    // A scene's name is its file name without folder and extension, so "scenes/kitchen.json"
    // becomes "kitchen".
    EXPECT_EQ(build.scene_name(0), "kitchen");
    EXPECT_EQ(build.scene_name(1), "garden");

    Object* kitchen = rt.find("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    // Children are found by a path of names joined with slashes. This reaches Shelf too, although
    // it is inactive.
    Object* sink = rt.find("Kitchen/Sink");
    Object* shelf = rt.find("Kitchen/Shelf");
    ASSERT_TRUE(sink && shelf);
    EXPECT_EQ(kitchen->tag(), "Room");
    // The extra parentheses here and below are needed because the preprocessor splits macro
    // arguments at commas inside braces; without them the three numbers would count as separate
    // arguments.
    EXPECT_EQ(kitchen->transform().local_position(), (host::Vec3{1, 2, 3}));
    // Checks the rotation by its effect. A turn of 90 degrees about y takes (1, 0, 0) to (cos 90,
    // 0, -sin 90) = (0, 0, -1). The comparison allows a small error because the float result need
    // not be exactly zero.
    const host::Vec3 turned = kitchen->transform().rotation().rotate({1, 0, 0});
    EXPECT_NEAR(turned.x, 0, 1e-5);
    EXPECT_NEAR(turned.z, -1, 1e-5);
    EXPECT_EQ(kitchen->transform().local_scale(), (host::Vec3{2, 2, 2}));
    EXPECT_FALSE(shelf->active_self());
    EXPECT_EQ(shelf->rect, (host::Rect{0, 0, 10, 5}));

    auto* e = kitchen->get_component<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->on);
    EXPECT_EQ(e->count, -7);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_DOUBLE_EQ(e->precise, 3.0) << "a whole number is a float too";
    EXPECT_EQ(e->title, "Wash up");
    EXPECT_EQ(e->spot, (host::Vec3{1, 2, 3}));
    EXPECT_EQ(e->tint, (host::Color{0.5f, 0.25f, 1, 1})) << "alpha defaults to 1";
    EXPECT_EQ(e->area, (host::Rect{1, 2, 30, 40}));
    EXPECT_EQ(e->target.get(), sink);
    auto* sink_probe = sink->get_component<Probe>();
    // Sink carries two Probes, and a component reference must pick the same one as get_component.
    // The trace line "SinkProbe.Link(SinkProbe)" further down shows that an event argument
    // resolves to the one labelled SinkProbe as well.
    EXPECT_EQ(e->helper.get(), sink_probe);
    ASSERT_NE(e->icon, nullptr);
    EXPECT_EQ(e->icon, rt.assets().sprite("Star"));
    EXPECT_EQ(e->icon->width, 32);
    EXPECT_EQ(e->icon->height, 16);
    EXPECT_EQ(e->icon->file, "pictures/star.png");
    ASSERT_NE(e->paint, nullptr);
    EXPECT_EQ(e->paint->color, (host::Color{1, 0.9f, 0.2f, 0.5f}));
    EXPECT_EQ(e->spawn, rt.resource("Bubble"));
    // Needed beside the check above, which would also pass if the lookup and the field were both
    // null.
    EXPECT_NE(e->spawn, nullptr);
    EXPECT_THAT(e->steps, ElementsAre(3, 1, 2));
    // An ASSERT, since the lines below index into the list and a shorter one would be read out of
    // bounds.
    ASSERT_EQ(e->stops.size(), 3u);
    EXPECT_EQ(e->stops[0].get(), sink);
    EXPECT_EQ(e->stops[1].get(), kitchen);
    // The null in the data stays as an empty reference at index 2 instead of being dropped, so the
    // positions in the list match the file.
    EXPECT_EQ(e->stops[2].get(), nullptr);
    EXPECT_THAT(e->paints,
                ElementsAre(rt.assets().material("Glow"), rt.assets().material("Matte")));

    // The whole scene came to life once built: disabled components are created but not enabled,
    // inactive objects not at all.
    EXPECT_THAT(take(), ElementsAre("SinkProbe.create", "SinkProbe.enable", "Spare.create"));
    // Index 1 is Spare, the second component listed on Sink, so components keep the order of the
    // file.
    EXPECT_FALSE(sink->components()[1]->enabled());

    // The eight calls run at once and in order. SetActive is an operation of the object itself,
    // not of a component: it wakes Shelf in the middle of the list, so Shelf's create and enable
    // lines appear before the final Ping. Shelf's Probe has no label and is traced under its
    // object's name.
    e->done.fire();
    EXPECT_THAT(take(), ElementsAre("SinkProbe.Say(clean)", "SinkProbe.Count(4)",
                                    "SinkProbe.Scale(1.500000)", "SinkProbe.Flag(true)",
                                    "SinkProbe.Point(Kitchen)", "SinkProbe.Link(SinkProbe)",
                                    "Shelf.create", "Shelf.enable", "SinkProbe.Ping"));
    EXPECT_TRUE(shelf->active_in_world());
}

// A template's ids must be resolved anew for each copy. If the references were resolved once and
// shared, all copies would point at the same Pop.
TEST_F(Level, TemplateCopiesResolveInternalReferencesToTheirOwnObjects) {
    ASSERT_TRUE(load_full()) << ::testing::PrintToString(problem_texts());
    const host::Template* bubble = rt.resource("Bubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(rt.resource("Nothing"), nullptr);
    // The build list and the runtime hand out the same template object, so pointers to templates
    // can be compared directly.
    EXPECT_EQ(build.find_template("Crumb"), rt.resource("Crumb"));

    Object& holder = rt.create_object("Holder");
    Object* one = rt.instantiate(*bubble);
    // The second copy gets a parent, to show that placement does not affect how its references
    // resolve and to have something to switch off later.
    Object* two = rt.instantiate(*bubble, &holder);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->parent(), nullptr);
    EXPECT_EQ(two->parent(), &holder);
    for (Object* copy : {one, two}) {
        auto* e = copy->get_component<Everything>();
        ASSERT_NE(e, nullptr);
        Object* pop = copy->find("Pop");
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(e->target.get(), pop) << "its own child, not the other copy's";
        EXPECT_EQ(e->helper.get(), pop->get_component<Probe>());
    }
    // Throws away the trace lines from instantiating the two copies, so that the next check sees
    // nothing but the effect of firing the event.
    take();
    two->get_component<Everything>()->done.fire();
    EXPECT_THAT(take(), ElementsAre("Pop.Ping"));
    EXPECT_EQ(two->find("Pop")->get_component<Probe>()->pings, 1);
    // The trace alone cannot tell the copies apart, as both children are called Pop. The counters
    // prove that the first copy was left alone.
    EXPECT_EQ(one->find("Pop")->get_component<Probe>()->pings, 0);

    // A copy under an inactive parent is created when that parent activates.
    holder.set_active(false);
    rt.instantiate(*bubble, &holder);
    // The single line comes from the second copy, which was running under Holder and is now
    // disabled. The copy just added leaves no trace, as it is not created while its parent is
    // inactive.
    EXPECT_THAT(take(), ElementsAre("Pop.disable"));
    holder.set_active(true);
    // The older copy was already created, so it is merely enabled again. The new one then goes
    // through create and enable. Children are woken in the order they were added.
    EXPECT_THAT(take(), ElementsAre("Pop.enable", "Pop.create", "Pop.enable"));
}

// ---- problems ----

struct ProblemCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    std::string scene;     // contents of scenes/s.json
    std::string expected;  // part of one Problem::text()
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ProblemCase. It keeps failure output down to the case name instead of a dump of the whole
// struct.
void PrintTo(const ProblemCase& c, std::ostream* os) {
    *os << c.name;
}

// Level is already a test fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LevelProblems : public Level, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(LevelProblems, AreReportedWithFileObjectAndField) {
    EXPECT_FALSE(load_single(GetParam().scene));
    // Matches part of the text because the file path starts with a temporary folder that differs
    // between runs. Contains allows further problems beside the expected one.
    EXPECT_THAT(problem_texts(), testing::Contains(HasSubstr(GetParam().expected)))
        << ::testing::PrintToString(problem_texts());
    // The templates and assets written by load_single are valid, so a problem that names another
    // file would mean that the loader blamed the wrong place.
    for (const Problem& p : problems)
        EXPECT_THAT(p.file, HasSubstr("s.json")) << p.text();
    EXPECT_EQ(rt.resource("Bubble"), nullptr) << "a failed build list registers nothing";
    // Star and Bubble are correct in themselves, yet they must not be registered: a build list
    // takes effect as a whole or not at all.
    EXPECT_EQ(rt.assets().sprite("Star"), nullptr);
    EXPECT_EQ(build.scene_count(), 0);
}

// Builds a scene with an Everything on Room and a Probe on Sink. The fields go in after the type,
// with the comma added here, so room(R"("count": 2.5)") yields {"type": "Everything", "count":
// 2.5}. The text in more follows the Sink object and must bring its own leading comma. Room has no
// Probe on purpose: the cases about a missing component point at "room".
std::string room(const std::string& fields, const std::string& more = "") {
    return R"({"objects": [{"name": "Room", "id": "room", "components": [{"type": "Everything")" +
           (fields.empty() ? "" : ", " + fields) +
           R"(}]}, {"name": "Sink", "id": "sink", "components": [{"type": "Probe"}]})" + more +
           "]}";
}

// Numbers sit just past a limit or would wrap to something plausible. An int ends at 2147483647,
// and 4294967297 is 2^32 + 1, which would become 1 if cut to 32 bits. 1e19 is written as a
// floating-point number, so it is rejected as not whole instead of too big. A float ends near
// 3.4e38, hence 4e38 and -3.5e38. Columns count from 1: in malformed_json the second comma is
// character 21 of its line.
INSTANTIATE_TEST_SUITE_P(
    Level, LevelProblems,
    ::testing::Values(
        ProblemCase{"malformed_json", "{\n  \"objects\": [\n    {\"name\": \"Room\",,}\n  ]\n}",
                    "s.json: not valid JSON at line 3, column 21"},
        ProblemCase{"empty_file", "", "s.json: not valid JSON at line 1, column 1"},
        ProblemCase{"not_an_object", "[]", R"(s.json: expected {"objects": [...]})"},
        ProblemCase{"unknown_top_key", R"({"objects": [], "object": []})",
                    R"(s.json: object: unknown key (a scene file has objects))"},
        ProblemCase{"missing_objects", R"({})", "s.json: objects: expected a list of objects"},
        ProblemCase{"object_without_name", R"({"objects": [{"id": "x"}]})",
                    R"(s.json: (object without a name): name: every object needs a "name" string)"},
        ProblemCase{"unknown_object_key", R"({"objects": [{"name": "Room", "colour": 3}]})",
                    "s.json: Room: colour: unknown key"},
        ProblemCase{"bad_position", R"({"objects": [{"name": "Room", "position": [1, 2]}]})",
                    "s.json: Room: position: expected [x, y, z]"},
        ProblemCase{"bad_active", R"({"objects": [{"name": "Room", "active": 1}]})",
                    "s.json: Room: active: expected true or false"},
        ProblemCase{"empty_id", R"({"objects": [{"name": "Room", "id": ""}]})",
                    "s.json: Room: id: expected a non-empty string"},
        ProblemCase{
            "unknown_component_type",
            R"({"objects": [{"name": "Room", "children": [{"name": "Nook", "components": [{"type": "Probe"}, {"type": "Blender"}]}]}]})",
            R"(s.json: Room/Nook [component 1]: type: unknown component type "Blender")"},
        ProblemCase{"component_without_type",
                    R"({"objects": [{"name": "Room", "components": [{"label": "x"}]}]})",
                    R"(s.json: Room [component 0]: type: every component needs a "type" string)"},
        ProblemCase{"unknown_field", room(R"("colour": 1)"),
                    "s.json: Room [Everything]: colour: unknown field of Everything"},
        ProblemCase{"bool_field", room(R"("on": "yes")"),
                    R"(Room [Everything]: on: expected true or false, found "yes")"},
        ProblemCase{"int_field", room(R"("count": 2.5)"),
                    "Room [Everything]: count: expected a whole number, found 2.5"},
        ProblemCase{"int_too_big", room(R"("count": 3000000000)"),
                    "count: number 3000000000 does not fit an int"},
        ProblemCase{"int_too_small", room(R"("count": -2147483649)"),
                    "count: number -2147483649 does not fit an int"},
        ProblemCase{"int_past_64_bits", room(R"("count": 18446744073709551615)"),
                    "count: number 18446744073709551615 does not fit an int"},
        ProblemCase{"int_past_every_whole_number", room(R"("count": 1e19)"),
                    "count: expected a whole number, found 1e+19"},
        ProblemCase{"float_field", room(R"("speed": "fast")"),
                    "Room [Everything]: speed: expected a number"},
        ProblemCase{"float_past_its_range", room(R"("speed": 1e39)"),
                    "Room [Everything]: speed: number 1e+39 does not fit a float"},
        ProblemCase{"float_past_its_range_below", room(R"("speed": -3.5e38)"),
                    "Room [Everything]: speed: number -3.5e+38 does not fit a float"},
        ProblemCase{"vec3_element_past_a_float", room(R"("spot": [1, 2, 1e39])"),
                    "Room [Everything]: spot[2]: number 1e+39 does not fit a float"},
        ProblemCase{"color_element_past_a_float", room(R"("tint": [1e39, 1, 1])"),
                    "Room [Everything]: tint[0]: number 1e+39 does not fit a float"},
        ProblemCase{"rect_element_past_a_float", room(R"("area": [0, 0, 5e38, 1])"),
                    "Room [Everything]: area[2]: number 5e+38 does not fit a float"},
        ProblemCase{"list_element_past_an_int", room(R"("steps": [1, 4294967296])"),
                    "Room [Everything]: steps[1]: number 4294967296 does not fit an int"},
        ProblemCase{"position_past_a_float",
                    R"({"objects": [{"name": "Room", "position": [0, -1e39, 0]}]})",
                    "s.json: Room: position[1]: number -1e+39 does not fit a float"},
        ProblemCase{"rotation_past_a_float",
                    R"({"objects": [{"name": "Room", "rotation": [1e300, 0, 0]}]})",
                    "s.json: Room: rotation[0]: number 1e+300 does not fit a float"},
        ProblemCase{"scale_past_a_float",
                    R"({"objects": [{"name": "Room", "scale": [1, 1, 4e38]}]})",
                    "s.json: Room: scale[2]: number 4e+38 does not fit a float"},
        ProblemCase{"rect_key_past_a_float",
                    R"({"objects": [{"name": "Room", "rect": [0, 0, 1e39, 1]}]})",
                    "s.json: Room: rect[2]: number 1e+39 does not fit a float"},
        ProblemCase{"number_past_a_double",
                    "{\"objects\": [{\"name\": \"Room\",\n  \"position\": [0, 1e400, 0]}]}",
                    "s.json: objects[0].position[1]: number out of range at line 2, column 19: "
                    "1e400 does not fit a double"},
        ProblemCase{"string_field", room(R"("title": 3)"),
                    "Room [Everything]: title: expected a string, found 3"},
        ProblemCase{"vec3_field", room(R"("spot": [1, "2", 3])"),
                    "Room [Everything]: spot: expected [x, y, z]"},
        ProblemCase{"color_field", room(R"("tint": [1, 1])"),
                    "Room [Everything]: tint: expected [r, g, b] or [r, g, b, a]"},
        ProblemCase{"rect_field", room(R"("area": {"x": 1})"),
                    "Room [Everything]: area: expected [x, y, w, h]"},
        ProblemCase{"enabled_flag", room(R"("enabled": "no")"),
                    "Room [Everything]: enabled: expected true or false"},
        ProblemCase{"object_ref_to_nothing", room(R"("target": "attic")"),
                    R"(Room [Everything]: target: reference to nothing: no object has id "attic")"},
        ProblemCase{"object_ref_not_a_string", room(R"("target": 5)"),
                    "Room [Everything]: target: expected an object id (a string) or null"},
        ProblemCase{"component_ref_to_object_without_it", room(R"("helper": "room")"),
                    R"(Room [Everything]: helper: object "room" has no Probe)"},
        ProblemCase{"component_ref_to_nothing", room(R"("helper": "attic")"),
                    R"(helper: reference to nothing: no object has id "attic")"},
        ProblemCase{"unknown_sprite", room(R"("icon": "Moon")"),
                    R"(icon: no sprite named "Moon" in the build list)"},
        ProblemCase{"unknown_material", room(R"("paint": "Rust")"),
                    R"(paint: no material named "Rust")"},
        ProblemCase{"unknown_template", room(R"("spawn": "Nope")"),
                    R"(spawn: no template named "Nope")"},
        ProblemCase{"list_not_a_list", room(R"("steps": 3)"),
                    "Room [Everything]: steps: expected a list [...], found 3"},
        ProblemCase{"list_element_wrong", room(R"("steps": [1, "two"])"),
                    R"(Room [Everything]: steps[1]: expected a whole number, found "two")"},
        ProblemCase{
            "list_element_ref_to_nothing", room(R"("stops": ["sink", "attic"])"),
            R"(Room [Everything]: stops[1]: reference to nothing: no object has id "attic")"},
        ProblemCase{"duplicate_id", room("", R"(, {"name": "Other", "id": "sink"})"),
                    R"(s.json: Other: id: duplicate id "sink" (also on Sink))"},
        ProblemCase{"event_not_a_list", room(R"("done": {"target": "sink"})"),
                    "Room [Everything]: done: expected a list of calls"},
        ProblemCase{
            "event_unknown_op",
            room(
                R"("done": [{"target": "sink", "op": "Ping"}, {"target": "sink", "op": "Scrub"}])"),
            R"(Room [Everything]: done[1]: unknown operation "Scrub": no component of "sink" has it)"},
        ProblemCase{"event_unknown_op_of_named_type",
                    room(R"("done": [{"target": "sink", "component": "Probe", "op": "Scrub"}])"),
                    R"(done[0]: unknown operation "Scrub" of Probe)"},
        ProblemCase{
            "event_wrong_arg",
            room(R"("done": [{"target": "sink", "op": "Count", "arg": "four"}])"),
            R"(Room [Everything]: done[0]: operation "Count" of Probe does not take "four")"},
        ProblemCase{"event_missing_arg", room(R"("done": [{"target": "sink", "op": "Count"}])"),
                    R"(done[0]: operation "Count" of Probe does not take no argument)"},
        ProblemCase{"event_target_nothing", room(R"("done": [{"target": "attic", "op": "Ping"}])"),
                    R"(done[0]: reference to nothing: no object has id "attic")"},
        ProblemCase{"event_arg_ref_to_nothing",
                    room(R"("done": [{"target": "sink", "op": "Point", "arg": "attic"}])"),
                    R"(done[0]: reference to nothing: no object has id "attic")"},
        ProblemCase{"event_arg_component_missing",
                    room(R"("done": [{"target": "sink", "op": "Link", "arg": "room"}])"),
                    R"(done[0]: object "room" has no Probe)"},
        ProblemCase{"event_component_not_on_target",
                    room(R"("done": [{"target": "room", "component": "Probe", "op": "Ping"}])"),
                    R"(done[0]: object "room" has no Probe)"},
        ProblemCase{"event_unknown_component_type",
                    room(R"("done": [{"target": "sink", "component": "Mixer", "op": "Ping"}])"),
                    R"(done[0]: unknown component type "Mixer")"},
        ProblemCase{"event_set_active_needs_bool",
                    room(R"("done": [{"target": "sink", "op": "SetActive", "arg": 1}])"),
                    "done[0]: SetActive takes true or false"},
        ProblemCase{"event_unknown_key",
                    room(R"("done": [{"target": "sink", "op": "Ping", "args": 1}])"),
                    R"(done[0]: unknown key "args")"},
        ProblemCase{"event_without_op", room(R"("done": [{"target": "sink"}])"),
                    R"(done[0]: a call needs an "op" name)"},
        ProblemCase{"event_int_arg_past_32_bits",
                    room(R"("done": [{"target": "sink", "op": "Count", "arg": 4294967297}])"),
                    R"(done[0]: argument 4294967297 of operation "Count" does not fit an int)"},
        ProblemCase{"event_float_arg_past_its_range",
                    room(R"("done": [{"target": "sink", "op": "Scale", "arg": 1e39}])"),
                    R"(done[0]: argument 1e+39 of operation "Scale" does not fit a float)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading goes on after a problem, so one load lists all five mistakes of this file.
TEST_F(Level, AllProblemsOfAFileAreReportedTogether) {
    EXPECT_FALSE(load_single(R"({"objects": [
        {"name": "Room", "id": "dup", "colour": 1,
         "components": [{"type": "Blender"}, {"type": "Everything", "count": "many", "target": "attic"}]},
        {"name": "Hall", "id": "dup"}
    ]})"));
    // ElementsAre fixes both count and order. The dangling "attic" reference belongs to Room but
    // comes last, after Hall's duplicate id, because references are checked once all objects of
    // the file have been read and their ids are known.
    EXPECT_THAT(
        problem_texts(),
        ElementsAre(HasSubstr("Room: colour: unknown key"),
                    HasSubstr(R"(Room [component 0]: type: unknown component type "Blender")"),
                    HasSubstr("Room [Everything]: count: expected a whole number"),
                    HasSubstr(R"(Hall: id: duplicate id "dup" (also on Room))"),
                    HasSubstr(R"(Room [Everything]: target: reference to nothing)")));
}

// A bad template file does not stop the scenes from being checked. Templates are read first, so
// their problem leads. The scene does not use Bubble, so no follow-up problem about a missing
// template appears.
TEST_F(Level, ProblemsOfEveryFileOfTheBuildListAreReported) {
    EXPECT_FALSE(
        load_single(room(R"("count": true)"),
                    R"({"templates": [{"name": "Bubble", "components": [{"type": "Toaster"}]}]})"));
    EXPECT_THAT(problem_texts(),
                ElementsAre(HasSubstr("things.json: Bubble [component 0]: type: unknown"),
                            HasSubstr("s.json: Room [Everything]: count: expected")));
}

// An amount outside 0 to 1 is accepted and clamped, not reported as a problem: 1.5 becomes 1 and
// -2 becomes 0, while 0.5 passes through unchanged.
TEST_F(Level, ImageFillFromLevelDataIsClampedToo) {
    ASSERT_TRUE(load_single(R"({"objects": [
        {"name": "Over", "components": [{"type": "Image", "filled": true, "fill_amount": 1.5}]},
        {"name": "Under", "components": [{"type": "Image", "fill_amount": -2}]},
        {"name": "Half", "components": [{"type": "Image", "fill_amount": 0.5, "sprite": "Star"}]}]})"))
        << ::testing::PrintToString(problem_texts());
    rt.set_scene_source(&build);
    ASSERT_TRUE(rt.load_scene_now(0));
    EXPECT_FLOAT_EQ(rt.find("Over")->get_component<host::Image>()->fill_amount(), 1);
    EXPECT_TRUE(rt.find("Over")->get_component<host::Image>()->filled);
    EXPECT_FLOAT_EQ(rt.find("Under")->get_component<host::Image>()->fill_amount(), 0);
    EXPECT_FLOAT_EQ(rt.find("Half")->get_component<host::Image>()->fill_amount(), 0.5f);
    EXPECT_EQ(rt.find("Half")->get_component<host::Image>()->sprite, rt.assets().sprite("Star"));
}

// The parts are file, object path, field and message, joined by ": ". An empty part is dropped
// together with its separator, so no "a.json: : : broken" can appear.
TEST_F(Level, ProblemTextLeavesOutEmptyParts) {
    EXPECT_EQ((Problem{"a.json", "", "", "broken"}).text(), "a.json: broken");
    EXPECT_EQ((Problem{"a.json", "Room", "", "broken"}).text(), "a.json: Room: broken");
    EXPECT_EQ((Problem{"a.json", "Room", "speed", "broken"}).text(), "a.json: Room: speed: broken");
}

struct BuildListCase {
    const char* name;
    // The complete contents of build.json, unlike ProblemCase, which varies the scene under a
    // fixed build list.
    std::string build;
    std::string expected;
};

void PrintTo(const BuildListCase& c, std::ostream* os) {
    *os << c.name;
}

class BuildListProblems : public Level, public ::testing::WithParamInterface<BuildListCase> {};

// The files the cases refer to are written for each case, whether it names them or not, so the
// fault lies in the build list or in how it combines the files.
TEST_P(BuildListProblems, AreReportedAgainstTheBuildList) {
    dir.write("scenes/s.json", garden_scene);
    // Each of the two files is valid alone. The name Twin clashes only when a build list names
    // both, as the duplicate_template case does.
    dir.write("templates/a.json", R"({"templates": [{"name": "Twin"}]})");
    dir.write("templates/b.json", R"({"templates": [{"name": "Twin"}]})");
    EXPECT_FALSE(build.load(dir.write("build.json", GetParam().build), rt, problems));
    EXPECT_THAT(problem_texts(), testing::Contains(HasSubstr(GetParam().expected)))
        << ::testing::PrintToString(problem_texts());
    // Holds even where the scene file itself is fine: an error in a sprite or material also leaves
    // the build list without scenes.
    EXPECT_EQ(build.scene_count(), 0);
}

// Entries are located by index, and a duplicate is reported at its second appearance: sprites[1],
// or b.json when a.json came first. A sprite size must be a whole number, not negative, and 65537
// is already too large. The scene_is_a_directory case works because writing scenes/s.json creates
// the folder it names. In number_past_a_double, column 66 is where 1e999 starts.
INSTANTIATE_TEST_SUITE_P(
    Level, BuildListProblems,
    ::testing::Values(
        BuildListCase{"unknown_key", R"({"scenes": ["scenes/s.json"], "scene": []})",
                      "build.json: scene: unknown key"},
        BuildListCase{"no_scenes_key", R"({"templates": []})",
                      "build.json: scenes: the build list needs a list of files"},
        BuildListCase{"empty_scenes", R"({"scenes": []})",
                      "build.json: scenes: the build list names no scene"},
        BuildListCase{"missing_scene_file", R"({"scenes": ["scenes/nowhere.json"]})",
                      "nowhere.json: cannot be read"},
        BuildListCase{"scene_not_a_name", R"({"scenes": [3]})",
                      "build.json: scenes[0]: expected a file name"},
        BuildListCase{"sprite_without_name",
                      R"({"scenes": ["scenes/s.json"], "sprites": [{"file": "x.png"}]})",
                      R"(build.json: sprites[0]: a sprite needs a "name" string)"},
        BuildListCase{"sprite_bad_size",
                      R"({"scenes": ["scenes/s.json"], "sprites": [{"name": "S", "width": -1}]})",
                      "build.json: sprites[0].width: expected a size in pixels"},
        BuildListCase{"duplicate_sprite",
                      R"({"scenes": ["scenes/s.json"], "sprites": [{"name": "S"}, {"name": "S"}]})",
                      R"(build.json: sprites[1]: duplicate sprite "S")"},
        BuildListCase{
            "material_bad_color",
            R"({"scenes": ["scenes/s.json"], "materials": [{"name": "M", "color": [1]}]})",
            "build.json: materials[0].color: expected [r, g, b] or [r, g, b, a]"},
        BuildListCase{
            "sprite_size_past_64_bits",
            R"({"scenes": ["scenes/s.json"], "sprites": [{"name": "S", "height": 18446744073709551615}]})",
            "build.json: sprites[0].height: expected a size in pixels"},
        BuildListCase{
            "sprite_size_too_large",
            R"({"scenes": ["scenes/s.json"], "sprites": [{"name": "S", "width": 65537}]})",
            "build.json: sprites[0].width: expected a size in pixels"},
        BuildListCase{"sprite_size_with_a_fraction",
                      R"({"scenes": ["scenes/s.json"], "sprites": [{"name": "S", "width": 2.5}]})",
                      "build.json: sprites[0].width: expected a size in pixels"},
        BuildListCase{
            "material_color_past_a_float",
            R"({"scenes": ["scenes/s.json"], "materials": [{"name": "M", "color": [1, 1e39, 1]}]})",
            "build.json: materials[0].color[1]: number 1e+39 does not fit a float"},
        BuildListCase{
            "number_past_a_double",
            R"({"scenes": ["scenes/s.json"], "sprites": [{"name": "S", "width": 1e999}]})",
            "build.json: sprites[0].width: number out of range at line 1, column 66: "
            "1e999 does not fit a double"},
        BuildListCase{"scene_is_a_directory", R"({"scenes": ["scenes"]})",
                      "scenes: is a directory"},
        BuildListCase{
            "duplicate_template",
            R"({"scenes": ["scenes/s.json"], "templates": ["templates/a.json", "templates/b.json"]})",
            "b.json: Twin: name: duplicate template name"}),
    [](const auto& info) { return std::string(info.param.name); });

// A second build list that fails must change neither the scene in play nor the registered assets.
TEST_F(Level, AFailedBuildListLeavesTheRunningSceneAsItWas) {
    ASSERT_TRUE(load_full());
    rt.set_scene_source(&build);
    ASSERT_TRUE(rt.load_scene_now(1));
    Object* garden = rt.find("Garden");
    ASSERT_NE(garden, nullptr);

    // A separate BuildList, so that build stays the runtime's scene source and keeps the data of
    // the running scene.
    host::BuildList broken;
    dir.write("broken/s.json", room(R"("count": "lots")"));
    // "s.json" is found as broken/s.json, next to this build list. The sprite Moon is declared
    // correctly; the bad count in the scene is what makes the load fail.
    const std::string list =
        dir.write("broken/build.json", R"({"scenes": ["s.json"], "sprites": [{"name": "Moon"}]})");
    EXPECT_FALSE(broken.load(list, rt, problems));
    EXPECT_FALSE(problems.empty());
    EXPECT_EQ(rt.active_scene(), 1);
    // Compares the pointer, not just the name: the scene must be the same one still running, not a
    // rebuilt copy.
    EXPECT_EQ(rt.find("Garden"), garden);
    EXPECT_EQ(rt.roots().size(), 1u);
    // Moon was valid but belongs to the failed list, so it is not registered, while Star from the
    // earlier list is still there.
    EXPECT_EQ(rt.assets().sprite("Moon"), nullptr);
    EXPECT_NE(rt.assets().sprite("Star"), nullptr);
    EXPECT_EQ(broken.scene_count(), 0);
}

TEST_F(Level, ALoneSceneFileIsCheckedAgainstTheBuildListAboveIt) {
    // Used here for the files it leaves on disk: a scene checked alone needs the build list and
    // the templates it names. The checks below build their own runtimes and leave rt out of it.
    ASSERT_TRUE(load_full());
    // This scene is not listed in build.json, yet Star and Crumb exist only through it. A clean
    // result therefore proves that the build list in the folder above was found and used.
    const std::string good =
        dir.write("scenes/extra.json", room(R"("icon": "Star", "spawn": "Crumb")"));
    const std::string bad =
        dir.write("scenes/wrong.json", room(R"("icon": "Moon", "spawn": "Nope")"));
    // Makes a fresh runtime for the checker. Both types must be registered, as room() and the
    // listed files use Probe and Everything and would otherwise be reported for unknown component
    // types.
    auto make = [] {
        auto r = std::make_unique<host::Runtime>();
        r->types().add<Probe>("Probe");
        r->types().add<Everything>("Everything");
        return r;
    };
    EXPECT_THAT(host::check_level_files({good}, make), IsEmpty());
    std::vector<std::string> texts;
    // A scene file and a build list can be checked in one call. The build list is in order and
    // adds nothing, so exactly the two problems of wrong.json remain.
    for (const Problem& p : host::check_level_files({bad, dir.path("build.json")}, make))
        texts.push_back(p.text());
    EXPECT_THAT(
        texts, ElementsAre(
                   HasSubstr(R"(wrong.json: Room [Everything]: icon: no sprite named "Moon")"),
                   HasSubstr(R"(wrong.json: Room [Everything]: spawn: no template named "Nope")")));
}

}  // namespace
