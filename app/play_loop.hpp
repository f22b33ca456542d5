#pragma once
// The play loop: the game's logic at a fixed frame time on real time, the devices' input applied
// between logic frames as the steps a scenario would apply (and recorded as them), and a frame
// drawn at each display refresh. Written against PlayFrontend, so a test drives it with
// synthesized events and a clock of its own, without a window.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/play_controls.hpp"
#include "app/session_recording.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/runtime.hpp"
#include "host/window/device_events.hpp"
#include "host/window/input_mapping.hpp"

namespace app {

/// Where the loop's events, time and frames go: the window in the game, a script in tests.
class PlayFrontend : public host::window::EventSource {
public:
    /// Seconds on a steady clock.
    virtual double seconds() = 0;
    /// The drawable's size in pixels, at least 1 each.
    virtual int drawable_width() = 0;
    virtual int drawable_height() = 0;
    /// Draws the frame after the last logic frame; with a screenshot file, writes the frame
    /// there before it is shown (false with why when it could not be written). Then shows it.
    virtual bool present(host::Runtime& rt, const host::render::FrameInput& input,
                         const std::string* screenshot, std::string& why) = 0;
};

struct PlayOptions {
    double frame_time = Scenario{}.frame_time;
    /// After a stall (the window dragged, the machine busy) at most this much real time is caught
    /// up; the rest is let go, so the game does not race through hundreds of frames.
    double max_catch_up = 0.25;
    /// Ends the session after this many logic frames (tests); none: when the window closes or the
    /// game quits.
    std::optional<std::int64_t> frames;
    std::string screenshots = ".";  // the folder F12 writes into
    /// How the devices turn the camera (the player's settings) and the sticks' dead zone.
    host::window::MappingSettings mapping;
};

struct PlayResult {
    enum class End { closed, quit, frames };
    End end = End::closed;
    std::int64_t frames = 0;
    std::int64_t drawn = 0;
    double logic_seconds = 0;    // in the logic frames (and the sound's look at them)
    double drawing_seconds = 0;  // in drawing and showing the frames
};

class PlayLoop {
public:
    /// Everything given outlives the loop; recording may be null.
    PlayLoop(host::Runtime& rt, host::HeadlessPlatform& platform, PlayFrontend& frontend,
             PlayOptions options, SessionRecording* recording, std::ostream& out,
             std::ostream& err);

    /// Plays until the window closes, the game quits or the frames run out; the recording's end
    /// is set to the real time after the last frame.
    PlayResult run();

    /// Called after each logic frame: where the sound hears what the frame started and stopped.
    std::function<void(host::Runtime&)> after_logic_frame;

private:
    void take_events(bool& closing, bool& screenshot);
    void apply_input();
    void apply(const Action& action);
    [[nodiscard]] std::string next_screenshot_file();

    host::Runtime& rt_;
    host::HeadlessPlatform& platform_;
    PlayFrontend& frontend_;
    PlayOptions options_;
    SessionRecording* recording_;
    std::ostream& out_;
    std::ostream& err_;
    host::window::InputMapping mapping_{play_mapping_settings()};
    std::optional<std::pair<int, int>> resized_;  // the drawable's size, for the next boundary
    int screenshot_number_ = 0;
};

}  // namespace app
