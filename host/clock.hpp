#pragma once
// Game time and real time. The runtime advances both once per frame; headless runs feed it a fixed
// frame time, so every run is reproducible to the frame.
#include <cmath>
#include <cstdint>
#include <limits>

namespace host {

class Clock {
public:
    /// Wake and due times closer than this to the clock count as reached (rounding of sums).
    static constexpr double tolerance = 1e-7;

    /// Length of one physics step: 0.02 game seconds, counted in whole nanoseconds like the clocks.
    static constexpr std::int64_t fixed_step_ns = 20'000'000;
    static constexpr double fixed_step = static_cast<double>(fixed_step_ns) / 1e9;

    /// The most nanoseconds either clock counts (about 292 years): a frame or a sum that would
    /// pass it stops there instead of overflowing.
    static constexpr std::int64_t max_ns = std::numeric_limits<std::int64_t>::max();

    /// Seconds as whole nanoseconds, rounded to the nearest: 0 for a negative time or NaN,
    /// max_ns for more than the clocks count.
    static constexpr std::int64_t to_ns(double seconds) {
        const double ns = seconds * 1e9 + 0.5;
        if (!(ns >= 1)) return 0;
        // 2^63 is the first double past max_ns; every double below it converts exactly.
        if (ns >= 0x1p63) return max_ns;
        return static_cast<std::int64_t>(ns);
    }

    /// Game seconds since start (scaled; stands still at time scale 0).
    [[nodiscard]] double time() const { return time_; }
    /// Game seconds of this frame; inside the physics phase, the fixed step.
    [[nodiscard]] double delta_time() const { return in_physics_ ? fixed_step : delta_; }
    /// Real seconds since start, whatever the time scale.
    [[nodiscard]] double real_time() const { return real_time_; }
    /// Real seconds of this frame.
    [[nodiscard]] double real_delta_time() const { return real_delta_; }
    [[nodiscard]] double time_scale() const { return scale_; }
    /// Negative scales are treated as 0. An infinite or NaN scale is refused: false, and the
    /// scale stays as it was.
    bool set_time_scale(double s) {
        if (!std::isfinite(s)) return false;
        scale_ = s < 0 ? 0 : s;
        return true;
    }
    /// Frames begun since start (the first frame is 1).
    [[nodiscard]] std::uint64_t frame() const { return frame_; }

    /// Starts a new frame that lasted real_seconds (none when negative or NaN).
    void advance(double real_seconds) {
        ++frame_;
        // Both clocks count whole nanoseconds, so a run of 0.02 s frames lands exactly on 1.0,
        // 2.0, ... and a wait of 1 s started at 7.5 is due exactly at 8.5.
        const std::int64_t real_ns = to_ns(real_seconds);
        const std::int64_t game_ns = to_ns(real_seconds * scale_);
        real_ns_ = add_ns(real_ns_, real_ns);
        game_ns_ = add_ns(game_ns_, game_ns);
        real_delta_ = static_cast<double>(real_ns) / 1e9;
        delta_ = static_cast<double>(game_ns) / 1e9;
        real_time_ = static_cast<double>(real_ns_) / 1e9;
        time_ = static_cast<double>(game_ns_) / 1e9;
        physics_debt_ns_ = add_ns(physics_debt_ns_, game_ns);
    }
    /// True while another physics step is owed for the game time that has passed; takes it.
    bool take_physics_step() {
        if (physics_debt_ns_ < fixed_step_ns) return false;
        physics_debt_ns_ -= fixed_step_ns;
        return true;
    }
    void set_in_physics(bool on) { in_physics_ = on; }

private:
    // a + b for counts of 0 to max_ns, max_ns when the sum would pass it.
    static constexpr std::int64_t add_ns(std::int64_t a, std::int64_t b) {
        return a > max_ns - b ? max_ns : a + b;
    }

    double time_ = 0, delta_ = 0, real_time_ = 0, real_delta_ = 0, scale_ = 1;
    std::int64_t game_ns_ = 0, real_ns_ = 0, physics_debt_ns_ = 0;
    std::uint64_t frame_ = 0;
    bool in_physics_ = false;
};

}  // namespace host
