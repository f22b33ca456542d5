#pragma once
// A small readout of the frame time and the frame rate in the upper-left corner of the screen,
// drawn in the gui pass at a size that follows the screen's height.
#include <string>

#include "host/host.hpp"

class FPS : public host::Component {
public:
    /// The text's colour.
    host::Color color{1, 1, 1, 1};

    void on_tick() override;
    void on_gui() override;

    /// The smoothed frame time, in seconds.
    [[nodiscard]] float smoothed_time() const { return deltaTime; }
    /// "16.7 ms (60 fps)" for a smoothed time in seconds. A time of 0, or a frame that took no
    /// game time (a paused game), has no frame rate to show: "0.0 ms (0 fps)".
    [[nodiscard]] static std::string readout(float smoothed, double frame_step);

    static void describe(host::TypeBuilder<FPS>& t);

private:
    float deltaTime = 0;
};
