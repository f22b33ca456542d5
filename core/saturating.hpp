#pragma once
// Sums of stored counts. The settings store can hold any int (an edited or damaged
// store), so these stop at the ends of int instead of wrapping around to the other sign.
#include <algorithm>
#include <climits>
#include <cstdint>

[[nodiscard]] constexpr int saturating_add(int a, int b) {
    return static_cast<int>(std::clamp(std::int64_t{a} + std::int64_t{b}, std::int64_t{INT_MIN},
                                       std::int64_t{INT_MAX}));
}
