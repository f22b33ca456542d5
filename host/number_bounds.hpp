#pragma once
// Floats that become integers (a countdown's shown seconds, cells of a navigation mesh, a
// transfer's milliseconds). A float beyond the integer's range, or NaN, has no integer value: the
// conversion is undefined and in practice gives INT_MIN or garbage. These stop at the range's
// ends instead and say so, so that the caller can log what it changed.
#include <cmath>
#include <concepts>
#include <limits>

namespace host {

/// A float turned into an integer of a range: the value, and whether it had to be moved into the
/// range (NaN goes to the range's low end).
template <std::integral I>
struct BoundedInt {
    I value{};
    bool clamped = false;
};

/// v truncated toward zero, kept from lo to hi.
template <std::integral I, std::floating_point F>
[[nodiscard]] inline BoundedInt<I> bounded_int(F v, I lo = std::numeric_limits<I>::min(),
                                               I hi = std::numeric_limits<I>::max()) {
    if (std::isnan(v)) return {lo, true};
    // Compared as long double. Where that cannot hold hi exactly it rounds it up, so a value at
    // that rounded bound is taken as hi too rather than converted.
    const long double x = std::trunc(static_cast<long double>(v));
    const auto low = static_cast<long double>(lo), high = static_cast<long double>(hi);
    if (x < low) return {lo, true};
    if (!(x < high)) return {hi, x > high};
    return {static_cast<I>(x), false};
}

/// A float kept from lo to hi (NaN to lo); clamped says whether it was moved.
template <std::floating_point F>
struct BoundedFloat {
    F value{};
    bool clamped = false;
};

template <std::floating_point F>
[[nodiscard]] inline BoundedFloat<F> bounded_float(F v, F lo, F hi) {
    if (std::isnan(v) || v < lo) return {lo, true};
    if (v > hi) return {hi, true};
    return {v, false};
}

}  // namespace host
