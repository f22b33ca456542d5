#pragma once
// Game time and real time. The runtime advances both once per frame; headless runs feed it a fixed
// frame time, so every run is reproducible to the frame.
#include <cstdint>

namespace host {

class Clock {
public:
    /// Length of one physics step in game seconds.
    static constexpr double fixed_step = 0.02;

    /// Game seconds since start (scaled; stands still at time scale 0).
    [[nodiscard]] double time() const { return time_; }
    /// Game seconds of this frame; inside the physics phase, the fixed step.
    [[nodiscard]] double delta_time() const { return in_physics_ ? fixed_step : delta_; }
    /// Real seconds since start, whatever the time scale.
    [[nodiscard]] double real_time() const { return real_time_; }
    /// Real seconds of this frame.
    [[nodiscard]] double real_delta_time() const { return real_delta_; }
    [[nodiscard]] double time_scale() const { return scale_; }
    /// Negative scales are treated as 0.
    void set_time_scale(double s) { scale_ = s < 0 ? 0 : s; }
    /// Frames begun since start (the first frame is 1).
    [[nodiscard]] std::uint64_t frame() const { return frame_; }

    /// Starts a new frame that lasted real_seconds.
    void advance(double real_seconds) {
        ++frame_;
        real_delta_ = real_seconds;
        real_time_ += real_seconds;
        delta_ = real_seconds * scale_;
        time_ += delta_;
        physics_debt_ += delta_;
    }
    /// True while another physics step is owed for the game time that has passed; takes it.
    bool take_physics_step() {
        // A small tolerance keeps 0.02 s frames at exactly one step each despite rounding.
        if (physics_debt_ + 1e-9 < fixed_step) return false;
        physics_debt_ -= fixed_step;
        physics_time_ += fixed_step;
        return true;
    }
    void set_in_physics(bool on) { in_physics_ = on; }

private:
    double time_ = 0, delta_ = 0, real_time_ = 0, real_delta_ = 0, scale_ = 1;
    double physics_debt_ = 0, physics_time_ = 0;
    std::uint64_t frame_ = 0;
    bool in_physics_ = false;
};

}  // namespace host
