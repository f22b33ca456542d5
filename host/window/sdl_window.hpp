#pragma once
// The game's window on SDL: an OpenGL 3.3 core context with vsync, the keyboard, the mouse,
// fingers and gamepads (plugged in and out while it is open), all reported as DeviceEvents.
#include <memory>
#include <string>

#include "host/window/device_events.hpp"

namespace host::window {

struct WindowOptions {
    std::string title = "Chores";
    int width = 1280, height = 720;  // in the system's window units; resizable
};

/// What went wrong opening the window, for the message and the exit status.
enum class OpenFailure { no_window, no_opengl };

class SdlWindow final : public EventSource {
public:
    /// The open window with its context current, or null with the failure and SDL's reason.
    [[nodiscard]] static std::unique_ptr<SdlWindow> open(const WindowOptions& options,
                                                         OpenFailure& failure, std::string& why);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    std::optional<DeviceEvent> next_event() override;

    /// The drawable's size in pixels (larger than the window's on a scaling display).
    [[nodiscard]] int drawable_width() const;
    [[nodiscard]] int drawable_height() const;
    /// Shows what was drawn; waits for the display's refresh when vsync is on.
    void swap();
    /// Seconds on a steady clock, for the loop's pacing.
    [[nodiscard]] double seconds() const;
    /// "OpenGL 3.3 (Core Profile) Mesa 22.3.6": what the context is.
    [[nodiscard]] const std::string& gl_version() const { return gl_version_; }

private:
    struct Devices;  // SDL's window, context and open controllers (sdl_window.cpp)
    explicit SdlWindow(std::unique_ptr<Devices> devices);

    std::unique_ptr<Devices> devices_;
    std::string gl_version_;
};

}  // namespace host::window
