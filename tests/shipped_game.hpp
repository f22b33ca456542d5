#pragma once
// The game as it ships, for tests that play its own scenes headless: its build list, a store in
// the test's own folder, one scene open.
#include <memory>
#include <sstream>
#include <string>

#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/scenario_reader.hpp"
#include "tests/host_probes.hpp"

namespace host_test {

inline const std::string shipped_build_list = CHORES_SOURCE_DIR "/data/build.json";

/// The shipped game with its build list's scene `scene` open, its progress kept in a store in
/// `dir`; null, with the reason in `error`, when it cannot be made.
inline std::unique_ptr<app::GameAssembly> open_shipped_game(const TempDir& dir, int scene,
                                                            std::string& error) {
    app::AssemblyOptions options;
    options.file = options.build_list = shipped_build_list;
    options.store_file = dir.path("progress.db");
    std::ostringstream err;
    auto game = app::GameAssembly::make(options, err);
    if (game) {
        host::Runtime& rt = game->runtime();
        rt.set_load_frames(app::Scenario{}.load_frames);
        if (!app::open_scene(game->build_list(), rt, shipped_build_list, scene, err)) game.reset();
    }
    error = err.str();
    return game;
}

}  // namespace host_test
