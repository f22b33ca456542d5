#pragma once
// `chores play` in the headless executable. The window front-end (SDL, OpenGL, FreeType and the
// display, input and sound libraries they bring) is built into chores-play, beside chores, so
// that run, check, plan and bake start without the dynamic loader mapping and relocating those
// libraries. chores parses and checks the command line as always; play() then hands the same
// arguments to chores-play, which parses them again and opens the window.

namespace app {

/// The name of the executable with the window front-end, looked for beside this one.
inline constexpr const char* play_executable = "chores-play";

/// Keeps the program's arguments as main received them, for play() to hand on unchanged.
void keep_arguments(int argc, char** argv);

}  // namespace app
