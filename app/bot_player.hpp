#pragma once
// What the bot does, frame by frame, with a player's inputs only: it taps the screens' controls
// that move the game on (Play, a story's OK, Start, a result's Collect, the day's OK), the action
// controls the HUD shows for the chore being played, and walks the player to what the house's
// way-finder marks for the current sub-task. Nothing here knows any particular chore: the level
// data says what to go to (the task guide's marker) and which controls there are.
#include <optional>
#include <string>

#include "app/bot_device.hpp"
#include "app/bot_drive.hpp"
#include "app/bot_path_walk.hpp"
#include "app/walk.hpp"
#include "host/runtime.hpp"

class TaskGuide;

namespace app {

class BotPlayer {
public:
    /// Before each frame: looks (every few frames) and steers (every frame).
    void act(host::Runtime& rt);
    /// The chore level being played, or null between chores: its spots are where the bot looks
    /// round while the way-finder marks nothing.
    void set_level(host::Object* level);
    /// Lets go of everything held: the axes, a control under the thumb. For a scene change or
    /// the end of the run.
    void let_go(host::Runtime& rt);
    /// What it is trying now, for a report: the sub-task, its target and where the player stands.
    [[nodiscard]] std::string doing(host::Runtime& rt);

private:
    void look(host::Runtime& rt);
    bool tap(host::Runtime& rt, std::string_view path);
    TaskGuide* guide(host::Runtime& rt);
    // The next of the level's spots to look round at, while nothing is marked; null without one.
    host::Object* spot_to_visit(host::Runtime& rt, host::Object* player);

    double next_look_ = 0;
    host::Ref<TaskGuide> guide_;
    host::Ref<host::Object> walking_to_;
    double within_ = 0.3;
    host::Ref<host::Object> thumb_on_;  // a press control waiting to be lifted
    PathWalk path_;
    BotDrive drive_;
    host::Ref<host::Object> level_;
    std::size_t spot_ = 0;        // the spot visited now, among the level's
    double unmarked_since_ = -1;  // when the marker last showed nothing; -1 while it shows
    double at_spot_since_ = -1;   // when the player reached the spot; -1 while on the way
    bool aiming_ = false;         // turning to face a bin to throw into, rather than walking
    BotDevice device_;
};

}  // namespace app
