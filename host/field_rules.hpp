#pragma once
// Rules that designer fields of the components and the packages keep (see TypeBuilder::field with a
// rule).
#include <cmath>
#include <string>

#include "host/quote.hpp"

namespace host {

/// Speeds, distances and reaches: what is wrong with one, in words; empty when it is a finite
/// number of 0 or more.
[[nodiscard]] inline std::string negative_problem(const float& v) {
    if (v >= 0 && std::isfinite(v)) return {};
    return "must be 0 or more, found " + number_text(v);
}

/// Lengths that divide (a turning circle): what is wrong with one, in words; empty when it is a
/// finite number more than 0.
[[nodiscard]] inline std::string positive_problem(const float& v) {
    if (v > 0 && std::isfinite(v)) return {};
    return "must be more than 0, found " + number_text(v);
}

}  // namespace host
