#pragma once
// The game's random draws. One seeded generator per runtime, so that a scenario replays exactly.
#include <cstdint>
#include <random>

namespace host {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }
    /// A whole number from lo up to, but not including, hi (lo when the range is empty).
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
    }
    /// A number from lo to hi, both ends possible.
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        float v = std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(gen_);
        return v > hi ? hi : v;
    }

private:
    std::mt19937 gen_;
};

}  // namespace host
