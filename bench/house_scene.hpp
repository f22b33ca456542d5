#pragma once
// The shipped house (data/build.json, scene 1) opened on a game runtime, as the benchmarks that
// play it start.
#include <iostream>
#include <memory>
#include <string>

#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"

namespace bench_house {

struct HouseScene {
    host::BuildList list;  // outlives the runtime, which holds its templates
    std::unique_ptr<host::Runtime> rt = app::make_game_runtime();
    /// False (the reason on standard error) when the scene did not open.
    bool ok = app::open_scene(list, *rt, std::string(CHORES_SOURCE_DIR) + "/data/build.json", 1,
                              std::cerr);
};

}  // namespace bench_house
