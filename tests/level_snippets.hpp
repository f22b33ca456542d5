#pragma once
// Level-check tests of the game's components: a few objects written as level data, checked alone
// as the scene "s.json" of a runtime with every game type, and the problem lines they give.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"
#include "tests/host_probes.hpp"

namespace level_test {

/// The problem lines of a scene of the game alone, each with its file's folder left out.
inline std::vector<std::string> problems_of(const std::string& objects) {
    host_test::TempDir dir;
    const std::string scene = dir.write("s.json", R"({"objects": [)" + objects + "]}");
    std::vector<std::string> out;
    for (host::Problem& p :
         host::check_level_files({scene}, [] { return app::make_game_runtime(); })) {
        p.file = p.file.substr(p.file.find_last_of('/') + 1);
        out.push_back(p.text());
    }
    return out;
}

/// One case of a table: its name, the objects of the scene, the problems expected.
struct Snippet {
    const char* name;
    const char* objects;
    std::vector<std::string> problems;
};

inline void PrintTo(const Snippet& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace level_test
