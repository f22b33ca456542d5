#pragma once
// Rules the character package's designer fields keep (see TypeBuilder::field with a rule).
#include <cmath>
#include <cstdio>
#include <string>

namespace host {

/// Speeds, distances and reaches: what is wrong with one, in words; empty when it is a finite
/// number of 0 or more.
[[nodiscard]] inline std::string negative_problem(const float& v) {
    if (v >= 0 && std::isfinite(v)) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return std::string("must be 0 or more, found ") + buf;
}

}  // namespace host
