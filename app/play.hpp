#pragma once
// `chores play`: the game in a window a person plays, on the same platform as a scenario run,
// optionally recording the session as a scenario `chores run` replays. See docs/playing.md.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace app {

struct PlayArgs {
    std::string build_list;  // resolved: the player's or the game's data/build.json
    std::string store;       // resolved: the SQLite store file, the player's by default
    std::string data;        // resolved: the data folder; empty: a fresh one
    int scene = 0;
    std::string record;  // empty: not recorded
    bool echo = false;
    std::string font;
    int width = 1280, height = 720;
    std::optional<std::int64_t> frames;
    std::string screenshots = ".";
    bool stats = false;  // the session's timings printed at its end
};

/// Plays until the window closes or the game quits. 0 done; 1 the window, OpenGL, the font, the
/// recording's file, the build list or the scene failed (the reason on err).
int play(const PlayArgs& args, std::ostream& out, std::ostream& err);

}  // namespace app
