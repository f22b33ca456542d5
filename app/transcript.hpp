#pragma once
// The "# log" part of a scenario's transcript: the game's log lines with markers between them
// (the steps where they applied, what peeks saw, scene changes, the game quitting), each with its
// simulated real time.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario.hpp"
#include "host/runtime.hpp"

namespace app {

/// A step as the transcript shows it: "> click Canvas/Menu/Play", the kind of step first, then
/// its other keys in the order of the step's table; strings bare, other values as JSON.
[[nodiscard]] std::string describe_step(const Action& action);

/// "   1.250": seconds with three decimals, right-aligned in 8 characters.
[[nodiscard]] std::string stamp(double seconds);

/// Markers noted while a run goes on, placed among the runtime's log lines when printed.
class Transcript {
public:
    /// The runtime's log and clock place each marker; the runtime outlives the transcript.
    explicit Transcript(host::Runtime& rt) : rt_(rt) {}

    /// "> step", for a step about to be applied.
    void step(const Action& action) { mark(describe_step(action)); }
    /// "> axis Horizontal value 0 (held for 2)", when a held axis lets go.
    void axis_released(const std::string& name, const std::string& held_for) {
        mark("> axis " + name + " value 0 (held for " + held_for + ")");
    }
    /// "= walk_to Kitchen/Sink: there", when a walk (or "= drive_to ...", a drive) has brought
    /// the player (or the car) within reach.
    void arrived(const steps::WalkTo& w) {
        mark("= " + std::string(w.kind()) + " " + w.path + ": there");
    }
    /// "= call GameManager GameManager.ReadBestTime(3) -> \"00:00\"", for what a call of a
    /// scenario operation returned (no "-> ..." when it returns nothing).
    void called(const std::string& line) { mark("= " + line); }
    /// "? line", for what a peek saw of one object.
    void peek(const std::string& line) { mark("? " + line); }
    /// "= scene N (name) is up", after the frame that brought a scene up.
    void scene_up(int number, std::string_view name);
    /// "= the game quit", after the frame in which the game asked to quit.
    void quit() { mark("= the game quit"); }

    /// "# log", then every log line and marker in the order they happened.
    void print(std::ostream& out) const;

private:
    struct Marker {
        std::size_t before_line;  // the log's line count when it was noted
        double time;
        std::string text;
    };
    void mark(std::string text);

    host::Runtime& rt_;
    std::vector<Marker> markers_;
};

}  // namespace app
