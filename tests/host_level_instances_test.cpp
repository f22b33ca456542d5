// Pieces placed by instances: an instance entry puts the objects of a piece file where it stands,
// with ids of its own, the overrides it names and references from outside through its name. Every
// way an instance can be wrong is one problem naming the instance, the piece and the path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/level/build_list.hpp"
#include "host/level/level_parser.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host::Problem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A lamp that points at another object and says so when switched.
class Lamp : public host::Component {
public:
    // Neither the lamp piece nor a plain instance of it sets this, so an untouched lamp reads 1.
    float brightness = 1;
    // Written in JSON as an id, or as "instance name/id" to reach into an instance. An id written
    // in a piece is looked up within that one placement.
    host::Ref<Object> target;
    // A field that holds a list: the piece leaves it empty and an override replaces it with one
    // entry.
    host::Event on_switch;

    // The names given here are the keys a component entry or an override may use; another name,
    // such as "colour", is reported as a field that Lamp does not have.
    static void describe(host::TypeBuilder<Lamp>& t) {
        t.field("brightness", &Lamp::brightness);
        t.field("target", &Lamp::target);
        t.field("on_switch", &Lamp::on_switch);
    }
};

// A lamp on a stand: the lamp points at its own bulb, wherever the piece is placed.
constexpr const char* lamp_piece = R"({
  "objects": [
    {"name": "Stand", "id": "stand",
     "components": [{"type": "Lamp", "target": "bulb", "on_switch": []}],
     "children": [
       {"name": "Bulb", "id": "bulb", "position": [0, 2, 0]},
       {"name": "Shade", "position": [0, 2.5, 0]}
     ]}
  ]
})";

// Writes JSON into a temporary folder, loads it through a BuildList and then looks at the objects
// or the problems. Loading and building are separate steps: a test calls build_scene(0, rt) after
// a good load and before it looks for objects with at().
class Instances : public host_test::Traced {
protected:
    // Has to come before load(), which checks component entries against the types the runtime
    // knows.
    Instances() { rt.types().add<Lamp>("Lamp"); }

    /// Writes the pieces and a build list of one scene, and loads it.
    bool load(const std::string& scene, const std::map<std::string, std::string>& pieces = {
                                            {"pieces/lamp.json", lamp_piece}}) {
        // The names are paths from the folder that holds build.json, and "instance" keys use the
        // same paths even though the scene file sits in scenes/.
        for (const auto& [name, text] : pieces)
            dir.write(name, text);
        dir.write("scenes/s.json", scene);
        return build.load(dir.write("build.json", R"({"scenes": ["scenes/s.json"]})"), rt,
                          problems);
    }
    // The texts keep the order in which the problems were found; the bad cases compare that order,
    // and the good ones print the list when a load fails.
    [[nodiscard]] std::vector<std::string> problem_texts() const {
        std::vector<std::string> out;
        for (const Problem& p : problems)
            out.push_back(p.text());
        return out;
    }
    /// The built object at a path of names from a root ("Hall/Lamp/Bulb").
    [[nodiscard]] Object* at(const std::string& path) const {
        // Goes down one level for each name, holding a pointer to the current list because the
        // unique_ptr elements cannot be copied. "Hall/Left/Bulb" is cut at 4, 9 and its length 14,
        // giving "Hall", "Left" and "Bulb"; from then becomes 15 and the loop ends.
        const std::vector<std::unique_ptr<Object>>* list = &rt.roots();
        Object* found = nullptr;
        std::size_t from = 0;
        while (from <= path.size()) {
            // Without a further slash, find gives npos, and min turns that into the end of the
            // path.
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string step = path.substr(from, slash - from);
            found = nullptr;
            for (const auto& o : *list)
                if (o->name() == step) {
                    // The first sibling of that name wins, so a later one with the same name
                    // cannot be reached by path.
                    found = o.get();
                    break;
                }
            if (!found) return nullptr;
            list = &found->children();
            from = slash + 1;
        }
        return found;
    }

    host_test::TempDir dir;
    host::BuildList build;
    std::vector<Problem> problems;
};

TEST_F(Instances, PlaceThePieceWithItsOwnIdsOverridesAndReferencesFromOutside) {
    // Left is placed as the piece stands, and Right shows the kinds of override: a number, a list,
    // null to leave a child out and "children+" to add one. Override paths use the names in the
    // piece file, so they begin with "Stand" although the placed object is called Right.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Hall", "children": [
        {"instance": "pieces/lamp.json", "name": "Left", "position": [-3, 0, 0]},
        {"instance": "pieces/lamp.json", "name": "Right", "position": [3, 0, 0], "active": false,
         "overrides": {
           "Stand [Lamp].brightness": 0.5,
           "Stand [Lamp].on_switch": [{"target": "switch", "op": "SetActive", "arg": true}],
           "Stand/Shade": null,
           "Stand.children+": [{"name": "Cord", "id": "cord"}]
         }}
      ]},
      {"name": "Switch", "id": "switch", "active": false,
       "components": [{"type": "Lamp", "target": "Right/bulb"}]}
    ]})"))
        << ::testing::PrintToString(problem_texts());
    build.build_scene(0, rt);

    Object* left = at("Hall/Left");
    Object* right = at("Hall/Right");
    ASSERT_TRUE(left && right);
    // A piece of one root takes the instance's name; the roots take its position and active.
    EXPECT_EQ(left->child_count(), 2u);
    EXPECT_TRUE(left->active_self());
    EXPECT_FALSE(right->active_self());
    // The piece gives its root no position, so this value can come only from the instance.
    EXPECT_FLOAT_EQ(left->transform().local_position().x, -3);
    // Each copy's lamp points at its own bulb.
    EXPECT_EQ(left->get_component<Lamp>()->target.get(), at("Hall/Left/Bulb"));
    // Both copies carry the id "bulb". A lookup over the whole scene that stopped at the first
    // match would give this lamp Left's bulb.
    EXPECT_EQ(right->get_component<Lamp>()->target.get(), at("Hall/Right/Bulb"));
    // Would read 0.5 if Right's override had changed the piece both copies share instead of
    // Right's copy alone.
    EXPECT_FLOAT_EQ(left->get_component<Lamp>()->brightness, 1);
    EXPECT_FLOAT_EQ(right->get_component<Lamp>()->brightness, 0.5);
    // The shade is left out and the cord added after the piece's own children.
    ASSERT_EQ(right->child_count(), 2u);
    // The count is 2 with or without the overrides, one child gone and one added, so the names
    // have to be checked as well.
    EXPECT_EQ(right->child(0)->name(), "Bulb");
    EXPECT_EQ(right->child(1)->name(), "Cord");
    // From outside, "Right/bulb" names the bulb of that instance.
    EXPECT_EQ(at("Switch")->get_component<Lamp>()->target.get(), at("Hall/Right/Bulb"));
}

TEST_F(Instances, AnOverrideValueNamesTheObjectsAroundTheInstance) {
    // "stand" is an id both inside the piece and in the scene: the override's is the scene's.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Outside", "id": "stand"},
      {"instance": "pieces/lamp.json", "name": "Lamp", "overrides": {"Stand [Lamp].target": "stand"}}
    ]})"))
        << ::testing::PrintToString(problem_texts());
    build.build_scene(0, rt);
    // Looked up inside the piece, "stand" would make the lamp point at its own object.
    EXPECT_EQ(at("Lamp")->get_component<Lamp>()->target.get(), at("Outside"));
}

TEST_F(Instances, NestedPiecesAndPiecesOfSeveralRoots) {
    // The ceiling's "Corner/bulb" is written inside room.json, so a piece can reach into the
    // instances it places just as a scene can. With three roots in the room, the name "Den" goes
    // to none of them.
    ASSERT_TRUE(load(R"({"objects": [{"instance": "pieces/room.json", "name": "Den"}]})",
                     {{"pieces/lamp.json", lamp_piece}, {"pieces/room.json", R"({"objects": [
                         {"name": "Floor"},
                         {"instance": "pieces/lamp.json", "name": "Corner"},
                         {"name": "Ceiling", "components": [{"type": "Lamp", "target": "Corner/bulb"}]}
                       ]})"}}))
        << ::testing::PrintToString(problem_texts());
    build.build_scene(0, rt);
    // A piece of several roots puts them all where the instance stands, in order.
    ASSERT_EQ(rt.roots().size(), 3u);
    EXPECT_EQ(rt.roots()[0]->name(), "Floor");
    // The nested lamp has one root, which takes the name "Corner" and keeps the entry's place
    // between floor and ceiling.
    EXPECT_EQ(rt.roots()[1]->name(), "Corner");
    EXPECT_EQ(at("Ceiling")->get_component<Lamp>()->target.get(), at("Corner/Bulb"));
}

struct BadInstance {
    const char* name;
    std::string scene;
    // Files the case needs besides the lamp piece, which the test adds.
    std::map<std::string, std::string> pieces;
    std::vector<std::string> expected;  // the problems, in order
};

// Found by gtest through argument-dependent lookup, so it must stay in the namespace of
// BadInstance; without it a failing case would be shown by gtest's generic printing instead of its
// name.
void PrintTo(const BadInstance& c, std::ostream* os) {
    *os << c.name;
}

class BadInstances : public Instances, public ::testing::WithParamInterface<BadInstance> {};

TEST_P(BadInstances, AreOneProblemNamingTheInstanceThePieceAndThePath) {
    std::map<std::string, std::string> pieces = GetParam().pieces;
    // Adds the lamp only if the case has not brought a file of that path itself.
    pieces.try_emplace("pieces/lamp.json", lamp_piece);
    EXPECT_FALSE(load(GetParam().scene, pieces));
    std::vector<std::string> texts = problem_texts();
    // Problems start with the folder's own path; the cases write them from the folder on.
    for (std::string& t : texts)
        if (t.starts_with(dir.path(""))) t.erase(0, dir.path("").size());
    // Compares the whole list, so a follow-on problem caused by the first one fails the case too.
    EXPECT_EQ(texts, GetParam().expected);
    // A scene that failed to load must leave no objects in the runtime.
    EXPECT_TRUE(rt.roots().empty());
}

// Puts one entry, given as raw JSON, under "Hall", which is why the expected paths begin with
// "Hall/". Cases that need a second root object write out their scene in full.
std::string scene_of(const std::string& entry) {
    return R"({"objects": [{"name": "Hall", "children": [)" + entry + "]}]}";
}

/// A chain of pieces, each placing the next, count long.
std::map<std::string, std::string> chain(int count) {
    // The scene places p0 at level 1, so p15 stands at level 16 and its entry for p16 is the first
    // one refused. With count 20 the chain runs past that point, and the expected message names
    // p15.json. The path stays "Hall/N" because each piece has one root, which takes the
    // instance's name.
    std::map<std::string, std::string> out;
    for (int i = 0; i < count; ++i)
        out["pieces/p" + std::to_string(i) + ".json"] = R"({"objects": [{"instance": "pieces/p)" +
                                                        std::to_string(i + 1) +
                                                        R"(.json", "name": "N"}]})";
    // Ends the chain with a plain object, so only its length can be at fault.
    out["pieces/p" + std::to_string(count) + ".json"] = R"({"objects": [{"name": "End"}]})";
    return out;
}

/// Pieces that each place the next ten times: 10^levels objects if nothing stopped them.
std::map<std::string, std::string> fan(int levels) {
    // With 6 levels this asks for a million leaves against a limit of 100000 objects. Hall counts
    // as one, so 99999 leaves fill the limit. The next leaf has number 99999 counting from 0, and
    // its last two digits make it F9 inside an F9, as the expected message says. Pieces of several
    // roots put them all directly under Hall, so the path does not grow with depth.
    std::map<std::string, std::string> out;
    for (int i = 0; i < levels; ++i) {
        std::string objects;
        for (int k = 0; k < 10; ++k)
            objects += std::string(k ? ", " : "") + R"({"instance": "pieces/f)" +
                       std::to_string(i + 1) + R"(.json", "name": "F)" + std::to_string(k) +
                       R"("})";
        out["pieces/f" + std::to_string(i) + ".json"] = R"({"objects": [)" + objects + "]}";
    }
    // The only file with a real object; the others hold nothing but instances.
    out["pieces/f" + std::to_string(levels) + ".json"] = R"({"objects": [{"name": "Leaf"}]})";
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Level, BadInstances,
    ::testing::Values(
        BadInstance{"missing_piece_file",
                    scene_of(R"({"instance": "pieces/nope.json", "name": "Lamp"})"),
                    {},
                    {"scenes/s.json: Hall/Lamp: instance: pieces/nope.json: cannot be read: no "
                     "such file or directory"}},
        BadInstance{"override_of_a_missing_child",
                    scene_of(R"({"instance": "pieces/lamp.json", "name": "Lamp",
                                 "overrides": {"Stand/Bulbb.active": false}})"),
                    {},
                    {"scenes/s.json: Hall/Lamp: overrides.Stand/Bulbb.active: pieces/lamp.json "
                     "has no object \"Stand/Bulbb\""}},
        BadInstance{"override_of_a_missing_component",
                    scene_of(R"({"instance": "pieces/lamp.json", "name": "Lamp",
                                 "overrides": {"Stand/Bulb [Lamp].brightness": 2}})"),
                    {},
                    {"scenes/s.json: Hall/Lamp: overrides.Stand/Bulb [Lamp].brightness: "
                     "\"Stand/Bulb\" in pieces/lamp.json has no Lamp component"}},
        BadInstance{"override_of_a_missing_field",
                    scene_of(R"({"instance": "pieces/lamp.json", "name": "Lamp",
                                 "overrides": {"Stand [Lamp].colour": 2}})"),
                    {},
                    {"scenes/s.json: Hall/Lamp: overrides.Stand [Lamp].colour: Lamp has no "
                     "field \"colour\""}},
        BadInstance{"override_of_an_object_key_that_is_none",
                    scene_of(R"({"instance": "pieces/lamp.json", "name": "Lamp",
                                 "overrides": {"Stand.colour": 2}})"),
                    {},
                    {"scenes/s.json: Hall/Lamp: overrides.Stand.colour: an object's override is "
                     "one of name, active, tag, position, rotation, scale, rect, children+ (a "
                     "component's is \"PATH [Type].field\")"}},
        BadInstance{
            "cycle_of_pieces",
            scene_of(R"({"instance": "pieces/a.json", "name": "A"})"),
            {{"pieces/a.json", R"({"objects": [{"instance": "pieces/b.json", "name": "B"}]})"},
             {"pieces/b.json", R"({"objects": [{"instance": "pieces/a.json", "name": "A"}]})"}},
            {"scenes/s.json: Hall/A: instance: pieces place each other in a cycle: "
             "pieces/a.json -> pieces/b.json -> pieces/a.json (in instance Hall/B, "
             "pieces/b.json line 1)"}},
        BadInstance{"too_deep",
                    scene_of(R"({"instance": "pieces/p0.json", "name": "N"})"),
                    chain(20),
                    {"scenes/s.json: Hall/N: instance: instances nest deeper than 16 levels; this "
                     "one is not placed (in instance Hall/N, pieces/p15.json line 1)"}},
        BadInstance{"too_many_objects",
                    scene_of(R"({"instance": "pieces/f0.json", "name": "F"})"),
                    fan(6),
                    {"scenes/s.json: Hall/F9: instance: the file holds more than 100000 objects "
                     "with what its instances place; this one and those after it are not placed "
                     "(in instance Hall/F9, pieces/f5.json line 1)"}},
        BadInstance{"reference_from_outside_to_no_child",
                    R"({"objects": [{"instance": "pieces/lamp.json", "name": "Lamp"},
                       {"name": "Switch", "components": [{"type": "Lamp", "target": "Lamp/bulbb"}]}]})",
                    {},
                    {"scenes/s.json: Switch [Lamp]: target: reference to nothing: instance "
                     "\"Lamp\" has no object with id \"bulbb\""}},
        BadInstance{"reference_from_outside_to_no_instance",
                    R"({"objects": [{"instance": "pieces/lamp.json", "name": "Lamp"},
                       {"name": "Switch", "components": [{"type": "Lamp", "target": "Lamb/bulb"}]}]})",
                    {},
                    {"scenes/s.json: Switch [Lamp]: target: reference to nothing: no instance "
                     "named \"Lamb\""}},
        BadInstance{"reference_inside_the_piece_to_its_surroundings",
                    R"({"objects": [{"name": "Outside", "id": "outside"},
                       {"instance": "pieces/spot.json", "name": "Spot"}]})",
                    {{"pieces/spot.json",
                      "{\"objects\": [\n  {\"name\": \"Spot\",\n   \"components\": [{\"type\": "
                      "\"Lamp\", \"target\": \"outside\"}]}\n]}"}},
                    {"scenes/s.json: Spot [Lamp]: target: reference to nothing: no object has id "
                     "\"outside\" (in instance Spot, pieces/spot.json line 2)"}},
        BadInstance{"bad_value_inside_the_piece",
                    scene_of(R"({"instance": "pieces/bad.json", "name": "Bad"})"),
                    {{"pieces/bad.json",
                      "{\"objects\": [\n  {\"name\": \"Stand\", \"children\": "
                      "[\n    {\"name\": \"Bulb\",\n     \"components\": "
                      "[{\"type\": \"Lamp\", \"brightness\": \"high\"}]}]}\n]}"}},
                    {"scenes/s.json: Hall/Bad/Bulb [Lamp]: brightness: expected a number, found "
                     "\"high\" (in instance Hall/Bad, pieces/bad.json line 3)"}},
        BadInstance{"bad_override_value",
                    scene_of(R"({"instance": "pieces/lamp.json", "name": "Lamp",
                                 "overrides": {"Stand [Lamp].brightness": "high"}})"),
                    {},
                    {"scenes/s.json: Hall/Lamp [Lamp]: brightness: expected a number, found "
                     "\"high\" (in the overrides of instance Hall/Lamp)"}},
        BadInstance{"reference_into_an_instance_that_placed_nothing",
                    R"({"objects": [{"instance": "pieces/lamp.json", "name": "Lamp",
                                     "overrides": {"Stand/Cord.active": false}},
                       {"name": "Switch", "components": [{"type": "Lamp", "target": "Lamp/bulb"}]}]})",
                    {},
                    {"scenes/s.json: Lamp: overrides.Stand/Cord.active: pieces/lamp.json has no "
                     "object \"Stand/Cord\""}},
        BadInstance{"entry_without_a_name",
                    scene_of(R"({"instance": "pieces/lamp.json", "colour": 1})"),
                    {},
                    {"scenes/s.json: Hall/(instance without a name): colour: unknown key (an "
                     "instance has instance, name, active, position, rotation, scale, rect, "
                     "overrides)",
                     "scenes/s.json: Hall/(instance without a name): name: every instance needs "
                     "a \"name\" string"}},
        BadInstance{"piece_that_is_no_piece_file",
                    scene_of(R"({"instance": "pieces/t.json", "name": "T"})"),
                    {{"pieces/t.json", R"({"templates": []})"}},
                    {"scenes/s.json: Hall/T: instance: pieces/t.json: templates: unknown key (a "
                     "piece file has objects)"}}));

}  // namespace
