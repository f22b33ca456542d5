/*
 * Guards a line's point list: a change it cannot make is logged with the object's path and leaves
 * the points as they were, while reading outside the line quietly gives the origin.
 */
#include "host/components/line_renderer.hpp"

#include <cmath>

#include "host/quote.hpp"
#include "host/runtime.hpp"

namespace host {

void LineRenderer::set_position_count(int count) {
    if (count > max_positions) {
        runtime().log().error(object().path() + " [LineRenderer]: " + std::to_string(count) +
                              " points are more than a line holds (" +
                              std::to_string(max_positions) + "); the line stays as it is");
        return;
    }
    // Negative counts become 0 before the cast, which would turn -1 into a huge size.
    positions.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

void LineRenderer::set_position(int i, Vec3 world) {
    if (i < 0 || i >= position_count()) {
        runtime().log().error(object().path() + " [LineRenderer]: point " + std::to_string(i) +
                              " is outside the line of " + std::to_string(position_count()) +
                              " points; nothing set");
        return;
    }
    positions[static_cast<std::size_t>(i)] = world;
}

Vec3 LineRenderer::position(int i) const {
    return i >= 0 && i < position_count() ? positions[static_cast<std::size_t>(i)] : Vec3{};
}

std::string LineRenderer::width_problem(const float& metres) {
    // A width of 0 passes; NaN fails the comparison and infinity the finite check.
    if (metres >= 0 && std::isfinite(metres)) return {};
    return "a line's width must be 0 m or more, found " + number_text(metres);
}

}  // namespace host
