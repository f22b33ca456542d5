#pragma once
// Game time and real time. The runtime advances both once per frame; headless runs feed it a fixed
// frame time, so every run is reproducible to the frame.
#include <cstdint>

namespace host {

class Clock {
public:
    /// Wake and due times closer than this to the clock count as reached (rounding of sums).
    static constexpr double tolerance = 1e-7;

    /// Length of one physics step: 0.02 game seconds, counted in whole nanoseconds like the clocks.
    static constexpr std::int64_t fixed_step_ns = 20'000'000;
    static constexpr double fixed_step = static_cast<double>(fixed_step_ns) / 1e9;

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
        // Both clocks count whole nanoseconds, so a run of 0.02 s frames lands exactly on 1.0,
        // 2.0, ... and a wait of 1 s started at 7.5 is due exactly at 8.5.
        const auto real_ns = static_cast<std::int64_t>(real_seconds * 1e9 + 0.5);
        const auto game_ns = static_cast<std::int64_t>(real_seconds * scale_ * 1e9 + 0.5);
        real_ns_ += real_ns;
        game_ns_ += game_ns;
        real_delta_ = static_cast<double>(real_ns) / 1e9;
        delta_ = static_cast<double>(game_ns) / 1e9;
        real_time_ = static_cast<double>(real_ns_) / 1e9;
        time_ = static_cast<double>(game_ns_) / 1e9;
        physics_debt_ns_ += game_ns;
    }
    /// True while another physics step is owed for the game time that has passed; takes it.
    bool take_physics_step() {
        if (physics_debt_ns_ < fixed_step_ns) return false;
        physics_debt_ns_ -= fixed_step_ns;
        return true;
    }
    void set_in_physics(bool on) { in_physics_ = on; }

private:
    double time_ = 0, delta_ = 0, real_time_ = 0, real_delta_ = 0, scale_ = 1;
    std::int64_t game_ns_ = 0, real_ns_ = 0, physics_debt_ns_ = 0;
    std::uint64_t frame_ = 0;
    bool in_physics_ = false;
};

}  // namespace host
