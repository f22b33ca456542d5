#pragma once
// Rules the character package's designer fields keep (see TypeBuilder::field with a rule).
#include <string>

namespace host {

/// Speeds, distances and reaches: what is wrong with one, in words; empty when it is 0 or more.
[[nodiscard]] inline std::string negative_problem(const float& v) {
    if (v >= 0) return {};
    return "must be 0 or more, not " + std::to_string(v);
}

}  // namespace host
