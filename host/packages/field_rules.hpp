#pragma once
// Rules the character package's designer fields keep (see TypeBuilder::field with a rule).
#include <cmath>
#include <cstdio>
#include <string>

namespace host {

/// "-1.5": a value as a problem quotes it.
[[nodiscard]] inline std::string found_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

/// Speeds, distances and reaches: what is wrong with one, in words; empty when it is a finite
/// number of 0 or more.
[[nodiscard]] inline std::string negative_problem(const float& v) {
    if (v >= 0 && std::isfinite(v)) return {};
    return "must be 0 or more, found " + found_text(v);
}

/// Lengths that divide (a turning circle): what is wrong with one, in words; empty when it is a
/// finite number more than 0.
[[nodiscard]] inline std::string positive_problem(const float& v) {
    if (v > 0 && std::isfinite(v)) return {};
    return "must be more than 0, found " + found_text(v);
}

}  // namespace host
