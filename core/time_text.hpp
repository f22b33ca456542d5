#pragma once
// How the game writes times: minutes and seconds as number text, each with a "0" in front when it
// is below 10 ("02:45", "00:09").
#include <charconv>
#include <cmath>
#include <string>

#include "host/number_bounds.hpp"

/// Shortest text that reads back as the same float: 2 -> "2", 1.5 -> "1.5".
inline std::string float_text(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

/// The whole seconds of s (rounded down) as text. The countdown's seconds are kept from 0 to 59
/// where they are set; a value that got past that still shows as the nearest int, never as an
/// undefined conversion.
inline std::string whole_seconds_text(float s) {
    return std::to_string(host::bounded_int<int>(std::floor(s)).value);
}

/// text with a "0" in front when value is below 10.
inline std::string two_digits(float value, const std::string& text) {
    return (value < 10 ? "0" : "") + text;
}
