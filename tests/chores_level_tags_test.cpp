// Tags and the components that only hear contacts, as the level check sees them: an object's tag
// must be one the code compares or the build list adds, a tag field may only name known tags, a
// trigger-only component needs a trigger collider on its object, and a hit sensor must be tagged
// "HitSensor". Each problem names the file, the object, the component and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"
#include "tests/host_probes.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

/// A component whose fields name tags: what it sorts out, and the one it keeps.
class Sorter : public host::Component {
public:
    // A list and a single string, so both shapes of tag field are covered: problems in the list
    // carry an index, as in "sorts[1]", those in the string only the field name.
    std::vector<std::string> sorts;
    std::string keeps;

    // tag_field marks the values as tags, which is what makes the level check look them up.
    static void describe(host::TypeBuilder<Sorter>& t) {
        t.tag_field("sorts", &Sorter::sorts);
        t.tag_field("keeps", &Sorter::keeps);
    }
};

// Handed to check_level_files as a factory, so the check builds its own runtime. Sorter must be
// registered here, or the snippets that use it would name a type the runtime does not know.
std::unique_ptr<host::Runtime> game_runtime() {
    auto rt = app::make_game_runtime();
    rt->types().add<Sorter>("Sorter");
    return rt;
}

/// The problem lines, each with its file's folder left out.
std::vector<std::string> lines_of(std::vector<host::Problem> problems) {
    std::vector<std::string> out;
    for (host::Problem& p : problems) {
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept. A path ending in "/s.json" becomes "s.json", which keeps the expected lines
        // independent of the temporary folder.
        p.file = p.file.substr(p.file.find_last_of('/') + 1);
        out.push_back(p.text());
    }
    return out;
}

/// A scene of the game's house (s.json) in a build list with the designer tag "Sofa".
class LevelTags : public ::testing::Test {
protected:
    // Takes the objects as JSON text, separated by commas but without the enclosing brackets.
    // list_extra is pasted right after the scenes array, so it must start with a comma or be
    // empty. Call this before check_list() or check_scene(), which use the paths it stores.
    void write(const std::string& objects,
               const std::string& list_extra = R"(, "tags": ["Sofa"])") {
        scene = dir.write("s.json", R"({"objects": [)" + objects + "]}");
        list = dir.write("build.json", R"({"scenes": ["s.json"])" + list_extra + "}");
    }
    /// The problems of the build list with its scene.
    std::vector<std::string> check_list() {
        // Starts from build.json, so problems of the list itself are reported along with those of
        // its scene.
        return lines_of(host::check_level_files({list}, game_runtime));
    }
    /// The problems of the scene alone, checked against the build list beside it.
    std::vector<std::string> check_scene() {
        // Only the scene's path is given; the designer tags must then come from the build.json in
        // the same folder.
        return lines_of(host::check_level_files({scene}, game_runtime));
    }

    // A new fixture object is made for each test, so no test sees the files another one wrote.
    host_test::TempDir dir;
    std::string scene, list;
};

// One faulty scene: a name for the test, the objects as write() takes them, and the complete
// problem lines in the order they are expected.
struct BadSnippet {
    const char* name;
    const char* objects;
    std::vector<std::string> problems;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadSnippet. It makes a failure show the case's name rather than the raw bytes of the struct.
void PrintTo(const BadSnippet& c, std::ostream* os) {
    *os << c.name;
}

// LevelTags already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadTagsAndListeners : public LevelTags, public ::testing::WithParamInterface<BadSnippet> {};

TEST_P(BadTagsAndListeners, AreReportedByTheBuildListAndByTheSceneAlone) {
    const BadSnippet& c = GetParam();
    write(c.objects);
    // The match is exact in number, order and text, so an extra problem that follows from the
    // first one fails the case too.
    EXPECT_THAT(check_list(), ElementsAreArray(c.problems));
    EXPECT_THAT(check_scene(), ElementsAreArray(c.problems));
}

// A near miss gets a hint, also when only the case differs; "Banana" and "Hal" get none. The long
// tag has 83 characters and is cut to 59 plus an ellipsis. A trigger collider must be on the
// listener's own object: one on a child does not count. A HitEffect is checked for its tag, not
// for a collider. When is_trigger has the wrong kind, only that is reported, not a missing trigger
// as well. The lambda turns each name into part of the test's name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Level, BadTagsAndListeners,
    ::testing::Values(
        BadSnippet{
            "misspelt_tag",
            R"({"name": "Mop", "tag": "Weapn"})",
            {R"(s.json: Mop: tag: tag "Weapn" is not a known tag (did you mean "Weapon"?))"}},
        BadSnippet{"tag_in_the_wrong_case",
                   R"({"name": "Player", "tag": "pcollider"})",
                   {R"(s.json: Player: tag: tag "pcollider" is not a known tag (did you mean )"
                    R"("PCollider"?))"}},
        BadSnippet{
            "misspelt_designer_tag",
            R"({"name": "Couch", "tag": "Sofas"})",
            {R"(s.json: Couch: tag: tag "Sofas" is not a known tag (did you mean "Sofa"?))"}},
        BadSnippet{"tag_near_nothing",
                   R"({"name": "Fruit", "tag": "Banana"})",
                   {R"(s.json: Fruit: tag: tag "Banana" is not a known tag)"}},
        BadSnippet{"long_tag",
                   R"({"name": "Fruit", "tag": "Weapon Weapon Weapon Weapon Weapon Weapon Weapon )"
                   R"(Weapon Weapon Weapon Weapon Weapon"})",
                   {R"(s.json: Fruit: tag: tag "Weapon Weapon Weapon Weapon Weapon Weapon Weapon )"
                    "Weapon Wea…\" is not a known tag"}},
        BadSnippet{"unknown_tag_deep_in_the_tree",
                   R"({"name": "House", "children": [{"name": "Hall", "tag": "Hal"}]})",
                   {R"(s.json: House/Hall: tag: tag "Hal" is not a known tag)"}},
        BadSnippet{
            "unknown_tag_in_a_tag_list",
            R"({"name": "Bin", "components": [{"type": "Sorter", "sorts": ["Weapon", "Weapn"]}]})",
            {R"(s.json: Bin [Sorter]: sorts[1]: tag "Weapn" is not a known tag (did you )"
             R"(mean "Weapon"?))"}},
        BadSnippet{"unknown_tag_in_a_tag_field",
                   R"({"name": "Bin", "components": [{"type": "Sorter", "keeps": "Cushion"}]})",
                   {R"(s.json: Bin [Sorter]: keeps: tag "Cushion" is not a known tag)"}},
        BadSnippet{"tag_field_of_the_wrong_kind",
                   R"({"name": "Bin", "components": [{"type": "Sorter", "sorts": [3]}]})",
                   {"s.json: Bin [Sorter]: sorts[0]: expected a tag (a string), found 3"}},
        BadSnippet{"tutorial_trigger_without_a_collider",
                   R"({"name": "Trigger", "components": [{"type": "TutorialTriggerHandler"}]})",
                   {"s.json: Trigger [TutorialTriggerHandler]: has no trigger collider, so it is "
                    "never told of anything entering"}},
        BadSnippet{
            "destination_with_a_solid_collider",
            R"({"name": "Kitchen", "components": [{"type": "Collider"}, {"type": "KitchenFloor"}]})",
            {"s.json: Kitchen [KitchenFloor]: has no trigger collider, so it is never told "
             "of anything entering"}},
        BadSnippet{"destination_whose_trigger_is_on_a_child",
                   R"({"name": "Bin", "components": [{"type": "DustbinManager"}],
                       "children": [{"name": "Volume",
                                     "components": [{"type": "Collider", "is_trigger": true}]}]})",
                   {"s.json: Bin [DustbinManager]: has no trigger collider, so it is never told "
                    "of anything entering"}},
        BadSnippet{"place_without_a_collider",
                   R"({"name": "Shelf", "components": [{"type": "CollectableWhereAbout",
                                                        "position": "PickUpHigh"}]})",
                   {"s.json: Shelf [CollectableWhereAbout]: has no trigger collider, so it is "
                    "never told of anything entering"}},
        BadSnippet{"hit_effect_on_an_untagged_object",
                   R"({"name": "Broom", "tag": "Weapon", "children": [
                        {"name": "Sensor", "components": [{"type": "Collider", "is_trigger": true},
                                                          {"type": "HitEffect"}]}]})",
                   {R"(s.json: Broom/Sensor [HitEffect]: its object is tagged "Untagged", not )"
                    R"("HitSensor", so it never fires)"}},
        BadSnippet{"hit_effect_on_the_holdable_itself",
                   R"({"name": "Broom", "tag": "Weapon", "components": [{"type": "HitEffect"}]})",
                   {R"(s.json: Broom [HitEffect]: its object is tagged "Weapon", not "HitSensor", )"
                    "so it never fires"}},
        BadSnippet{"trigger_flag_of_the_wrong_kind_is_reported_once",
                   R"({"name": "Trigger", "components": [{"type": "Collider", "is_trigger": 1},
                                                         {"type": "TutorialTriggerHandler"}]})",
                   {"s.json: Trigger [Collider]: is_trigger: expected true or false, found 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTags, KnownTagsAndListenersThatCanHearAreFine) {
    // The borderline cases that must pass: no tag, an empty tag, a trigger collider that is
    // disabled, a collider listed after the component that needs it, and a HitEffect with the
    // right tag but no collider. The Sorter mixes tags the code knows with the designer tag
    // "Sofa".
    write(
        R"({"name": "Plain"}, {"name": "Empty", "tag": ""}, {"name": "Default", "tag": "Untagged"},
             {"name": "Couch", "tag": "Sofa"}, {"name": "Mop", "tag": "Weapon"},
             {"name": "Player", "tag": "Player", "children": [{"name": "PTrigger", "tag": "PCollider"}]},
             {"name": "Trigger", "components": [
                {"type": "Collider", "is_trigger": true, "enabled": false},
                {"type": "TutorialTriggerHandler"}]},
             {"name": "Kitchen", "components": [{"type": "KitchenFloor"},
                                                {"type": "Collider", "is_trigger": true}]},
             {"name": "Sensor", "tag": "HitSensor", "components": [{"type": "HitEffect"}]},
             {"name": "Bin", "components": [{"type": "Sorter", "sorts": ["Weapon", "Action", "Sofa"],
                                             "keeps": "TriggerHandlers"}]})");
    EXPECT_THAT(check_list(), IsEmpty());
    EXPECT_THAT(check_scene(), IsEmpty());
}

TEST_F(LevelTags, ADesignerTagIsOnlyKnownToTheBuildListThatNamesIt) {
    // The empty second argument leaves "tags" out of the build list, so the same couch that passes
    // elsewhere is now a problem.
    write(R"({"name": "Couch", "tag": "Sofa"})", "");
    EXPECT_THAT(check_list(), ElementsAre(R"(s.json: Couch: tag: tag "Sofa" is not a known tag)"));
}

// One faulty "tags" value, given as JSON text. The scene is the same in each case, a couch tagged
// "Sofa", so whether it is reported shows whether that tag was taken from the list.
struct BadTagList {
    const char* name;
    const char* tags;
    std::vector<std::string> problems;
    /// The scene checked alone takes what it can of the list and reports none of its problems.
    std::vector<std::string> scene_alone;
};

void PrintTo(const BadTagList& c, std::ostream* os) {
    *os << c.name;
}

class BadBuildListTags : public LevelTags, public ::testing::WithParamInterface<BadTagList> {};

TEST_P(BadBuildListTags, AreProblemsOfTheBuildList) {
    // Builds the text after the scenes array, for example: , "tags": ["Sofa", "Rug", "Sofa"]
    write(R"({"name": "Couch", "tag": "Sofa"})", std::string(R"(, "tags": )") + GetParam().tags);
    EXPECT_THAT(check_list(), ElementsAreArray(GetParam().problems));
    EXPECT_THAT(check_scene(), ElementsAreArray(GetParam().scene_alone));
}

// An object instead of a list yields no tags, even with "Sofa" as a key, so the couch is reported
// as well. In [3, "", "Sofa", null] the entries 0, 1 and 3 are reported, but entry 2 is still
// taken and the couch passes. For a duplicate the later entry is named, here index 2, and the tag
// remains known.
INSTANTIATE_TEST_SUITE_P(
    Level, BadBuildListTags,
    ::testing::Values(
        BadTagList{"not_a_list",
                   R"({"Sofa": true})",
                   {"build.json: tags: expected a list of tag names",
                    R"(s.json: Couch: tag: tag "Sofa" is not a known tag)"},
                   {R"(s.json: Couch: tag: tag "Sofa" is not a known tag)"}},
        BadTagList{"entries_that_are_not_names",
                   R"([3, "", "Sofa", null])",
                   {"build.json: tags[0]: expected a tag name (a non-empty string), found 3",
                    R"(build.json: tags[1]: expected a tag name (a non-empty string), found "")",
                    "build.json: tags[3]: expected a tag name (a non-empty string), found null"},
                   {}},
        BadTagList{"a_tag_twice",
                   R"(["Sofa", "Rug", "Sofa"])",
                   {R"(build.json: tags[2]: duplicate tag "Sofa")"},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTags, TheRuntimeKnowsTheDesignerTagsOfTheBuildListItLoaded) {
    write(R"({"name": "Couch", "tag": "Sofa"})");
    auto rt = game_runtime();
    // Checked before loading: a fresh runtime knows the tags of the code, such as "Weapon", but
    // not those of a build list. The same question after load() then shows that loading added
    // "Sofa".
    EXPECT_FALSE(rt->types().tags().knows("Sofa"));
    EXPECT_TRUE(rt->types().tags().knows("Weapon"));
    host::BuildList build;
    std::vector<host::Problem> problems;
    // On failure the problem lines are printed, since a bare false would not tell what load()
    // objected to.
    ASSERT_TRUE(build.load(list, *rt, problems)) << ::testing::PrintToString(lines_of(problems));
    EXPECT_TRUE(rt->types().tags().knows("Sofa"));
}

TEST_F(LevelTags, AFailedLoadAddsNoTag) {
    // The list and its tag "Sofa" are in order; the misspelt "Weapn" in the scene is what makes
    // the load fail. The runtime must then be left without the list's tags, so a refused list has
    // no effect on later lookups.
    write(R"({"name": "Couch", "tag": "Sofa"}, {"name": "Mop", "tag": "Weapn"})");
    auto rt = game_runtime();
    host::BuildList build;
    std::vector<host::Problem> problems;
    EXPECT_FALSE(build.load(list, *rt, problems));
    EXPECT_FALSE(rt->types().tags().knows("Sofa"));
}

TEST_F(LevelTags, TemplatesAreCheckedToo) {
    // The files are written by hand because write() has no place for templates. The template has
    // one fault at its root and one in a child, so the check must go down the tree here too.
    dir.write("t.json", R"({"templates": [{"name": "Cup", "tag": "Weapom", "children": [
                             {"name": "Sensor", "components": [{"type": "HitEffect"}]}]}]})");
    list = dir.write("build.json", R"({"scenes": ["s.json"], "templates": ["t.json"]})");
    // The scene is empty, so both expected problems can only come from the template file. The
    // scene member is not set in this test, so check_scene() has no path to work with.
    dir.write("s.json", R"({"objects": []})");
    EXPECT_THAT(check_list(),
                ElementsAre(R"(t.json: Cup: tag: tag "Weapom" is not a known tag (did you mean )"
                            R"("Weapon"?))",
                            R"(t.json: Cup/Sensor [HitEffect]: its object is tagged "Untagged", )"
                            R"(not "HitSensor", so it never fires)"));
}

TEST_F(LevelTags, TheRunnerRefusesTheBuildListAndSaysWhy) {
    write(R"({"name": "Trigger", "components": [{"type": "TutorialTriggerHandler"}]})");
    auto rt = game_runtime();
    host::BuildList build;
    std::ostringstream err;
    // The 0 selects the first scene of the list. The problem is in the scene file, yet opening
    // fails as a whole and the reason goes to the given stream.
    EXPECT_FALSE(app::open_scene(build, *rt, list, 0, err));
    // The text does not pass through lines_of(), so it starts with the full path as stored in
    // scene and ends with a newline.
    EXPECT_EQ(err.str(), scene +
                             ": Trigger [TutorialTriggerHandler]: has no trigger collider, so it "
                             "is never told of anything entering\n");
}

TEST_F(LevelTags, AHintIsOnlySoughtInATableOfAtMost256Tags) {
    std::string tags = R"(, "tags": [)";
    // Appends "Tag0" to "Tag299" in quotes, with a comma before each but the first. With the tags
    // of the code the table then holds more than 300 entries, well past 256.
    for (int i = 0; i < 300; ++i)
        tags += (i ? ", \"Tag" : "\"Tag") + std::to_string(i) + "\"";
    // "Tag3x" is one letter away from "Tag3" and would be close enough for a hint in a small
    // table. "Tag299" shows that the limit applies to hints alone: a tag at the end of a long list
    // is still known.
    write(R"({"name": "Thing", "tag": "Tag3x"}, {"name": "Other", "tag": "Tag299"})", tags + "]");
    EXPECT_THAT(check_list(), ElementsAre(R"(s.json: Thing: tag: tag "Tag3x" is not a known tag)"));
}

TEST_F(LevelTags, UnknownTagsPastTheListedProblemsAreCounted) {
    std::string objects;
    // Each of the 1200 objects has the same unknown tag and so gives one problem.
    for (int i = 0; i < 1200; ++i)
        objects += (i ? ", " : "") + std::string(R"({"name": "Mop", "tag": "Weapn"})");
    write(objects);
    const std::vector<std::string> lines = check_list();
    // The extra line is the closing count. It is asserted because front() and back() below need a
    // list that is not empty.
    ASSERT_EQ(lines.size(), host::kMaxListedProblems + 1);
    EXPECT_EQ(lines.front(), R"(s.json: Mop: tag: tag "Weapn" is not a known tag (did you mean )"
                             R"("Weapon"?))");
    // 1200 problems less the 200 counted here leave 1000 listed ones, so this text must change if
    // kMaxListedProblems does.
    EXPECT_EQ(lines.back(), "... and 200 more problems");
}

// The broken example of docs/level-data.md, line for line.
TEST(LevelTagsExample, TheBrokenExampleListsWhatTheDocsShow) {
    // Kept relative to the source folder, since the expected lines begin with the path in this
    // form.
    const std::string file = "data/examples/broken/tags_and_listeners.json";
    std::vector<std::string> lines;
    for (host::Problem& p :
         host::check_level_files({std::string(CHORES_SOURCE_DIR) + "/" + file}, game_runtime)) {
        // The check was given an absolute path; putting the relative one back makes the lines the
        // same wherever the sources lie.
        p.file = file;
        lines.push_back(p.text());
    }
    // Order matters here as well: the mop's own tag comes before the sensor below it, then the
    // other objects follow.
    EXPECT_THAT(
        lines, ElementsAre(
                   file + R"(: Mop: tag: tag "Weapn" is not a known tag (did you mean "Weapon"?))",
                   file + R"(: Mop/HitSensor [HitEffect]: its object is tagged "Untagged", not )"
                          R"("HitSensor", so it never fires)",
                   file + ": KitchenFloor [KitchenFloor]: has no trigger collider, so it is never "
                          "told of anything entering",
                   file + ": TutorialTrigger [TutorialTriggerHandler]: has no trigger collider, so "
                          "it is never told of anything entering"));
}

}  // namespace
