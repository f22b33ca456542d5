// A chore's sub-tasks and start position are its first two children: Level_Settings overwrites its
// Subtasks and PlayerStartPosition fields with them. The level check warns where those fields name
// other objects (the level still loads, `chores check` still passes) and refuses a chore with too
// few children to have a start.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/data_paths.hpp"
#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"
#include "tests/host_probes.hpp"

namespace {

/// Problem lines with the file's folder left out.
std::vector<std::string> lines_of(std::vector<host::Problem> list) {
    std::vector<std::string> out;
    for (host::Problem& p : list) {
        p.file = p.file.substr(p.file.find_last_of('/') + 1);
        out.push_back(p.text());
    }
    return out;
}

struct Chore {
    const char* name;
    std::string objects;
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
};

void PrintTo(const Chore& c, std::ostream* os) {
    *os << c.name;
}

class ChoreChildren : public ::testing::TestWithParam<Chore> {};

TEST_P(ChoreChildren, FieldsThatNameOtherObjectsAreWarnedOf) {
    host_test::TempDir dir;
    const std::string scene = dir.write("s.json", R"({"objects": [)" + GetParam().objects + "]}");
    std::vector<host::Problem> warnings;
    const auto problems = host::check_level_files(
        {scene}, [] { return app::make_game_runtime(); }, &warnings);
    EXPECT_EQ(lines_of(problems), GetParam().problems);
    EXPECT_EQ(lines_of(warnings), GetParam().warnings);
}

// A chore with these fields and children, then another object its fields might name by mistake.
std::string chore(const std::string& fields, const std::string& children) {
    return R"({"name": "Chore", "components": [{"type": "Level_Settings")" + fields +
           R"(}], "children": [)" + children + R"(]}, {"name": "Elsewhere", "id": "elsewhere"})";
}
const std::string both_children =
    R"({"name": "SubTasks", "id": "tasks"}, {"name": "Start", "id": "start"})";

INSTANTIATE_TEST_SUITE_P(
    LevelSettings, ChoreChildren,
    ::testing::Values(
        Chore{"fields_name_the_children",
              chore(R"(, "Subtasks": "tasks", "PlayerStartPosition": "start")", both_children),
              {},
              {}},
        Chore{"fields_left_unset", chore("", both_children), {}, {}},
        Chore{"sub_tasks_elsewhere",
              chore(R"(, "Subtasks": "elsewhere", "PlayerStartPosition": "start")", both_children),
              {},
              {"s.json: Chore [Level_Settings]: warning: Subtasks names Elsewhere, but the chore "
               "takes its first child Chore/SubTasks as its sub-tasks"}},
        Chore{"start_is_the_first_child",
              chore(R"(, "PlayerStartPosition": "tasks")", both_children),
              {},
              {"s.json: Chore [Level_Settings]: warning: PlayerStartPosition names "
               "Chore/SubTasks, but the chore takes its second child Chore/Start as the player's "
               "start position"}},
        Chore{"both_swapped",
              chore(R"(, "Subtasks": "start", "PlayerStartPosition": "tasks")", both_children),
              {},
              {"s.json: Chore [Level_Settings]: warning: Subtasks names Chore/Start, but the "
               "chore takes its first child Chore/SubTasks as its sub-tasks",
               "s.json: Chore [Level_Settings]: warning: PlayerStartPosition names "
               "Chore/SubTasks, but the chore takes its second child Chore/Start as the player's "
               "start position"}},
        // One child: no start to compare with, which is the error; the sub-tasks still compare.
        Chore{"one_child",
              chore(R"(, "Subtasks": "elsewhere", "PlayerStartPosition": "elsewhere")",
                    R"({"name": "SubTasks"})"),
              {"s.json: Chore [Level_Settings]: a chore needs two children: the sub-tasks first, "
               "then the player's start position (found 1)"},
              {"s.json: Chore [Level_Settings]: warning: Subtasks names Elsewhere, but the chore "
               "takes its first child Chore/SubTasks as its sub-tasks"}},
        // No children: the fields are kept as they are, so only the error.
        Chore{"no_children",
              chore(R"(, "Subtasks": "elsewhere", "PlayerStartPosition": "elsewhere")", ""),
              {"s.json: Chore [Level_Settings]: a chore needs two children: the sub-tasks first, "
               "then the player's start position (found 0)"},
              {}},
        // A reference that names nothing is its own problem, and no warning besides.
        Chore{"sub_tasks_name_nothing",
              chore(R"(, "Subtasks": "gone")", both_children),
              {"s.json: Chore [Level_Settings]: Subtasks: reference to nothing: no object has id "
               "\"gone\""},
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChoreChildrenCheck, ACheckWithOnlyWarningsPassesAndSaysSo) {
    host_test::TempDir dir;
    const std::string scene = dir.write(
        "s.json", R"({"objects": [{"name": "Chore", "components": [{"type": "Level_Settings",
                      "PlayerStartPosition": "tasks"}],
                      "children": [{"name": "SubTasks", "id": "tasks"}, {"name": "Start"}]}]})");
    std::ostringstream out, err;
    EXPECT_EQ(
        app::run_command_line({"check", scene}, out, err, {"", "/nonexistent/bin/chores", ""}), 0);
    EXPECT_EQ(out.str(), "ok: 1 file, no problems, 1 warning\n");
    EXPECT_EQ(err.str(), scene +
                             ": Chore [Level_Settings]: warning: PlayerStartPosition names "
                             "Chore/SubTasks, but the chore takes its second child Chore/Start "
                             "as the player's start position\n");
    // Loading the scene to play is not refused for it either.
    const std::string list = dir.write("build.json", R"({"scenes": ["s.json"]})");
    auto rt = app::make_game_runtime();
    std::vector<host::Problem> problems;
    host::BuildList build;
    EXPECT_TRUE(build.load(list, *rt, problems));
    EXPECT_TRUE(problems.empty());
}

}  // namespace
