#pragma once
// A polyline drawn through points in world space, with a width and a material. Headless it keeps
// its points; a scenario peek shows them.
#include <string>
#include <vector>

#include "host/assets.hpp"
#include "host/component.hpp"
#include "host/math.hpp"
#include "host/type_registry.hpp"

namespace host {

class LineRenderer : public Component {
public:
    /// World positions, in drawing order; their count is the line's point count.
    std::vector<Vec3> positions;
    float width = 0.1f;  // metres
    Material* material = nullptr;

    [[nodiscard]] int position_count() const { return static_cast<int>(positions.size()); }
    /// The most points a line holds.
    static constexpr int max_positions = 1 << 16;
    /// Grows (new points at the origin) or shrinks the line; a negative count empties it, and a
    /// count above max_positions is an error line and changes nothing.
    void set_position_count(int count);
    /// Sets point i; an index outside the line is an error line and changes nothing.
    void set_position(int i, Vec3 world);
    [[nodiscard]] Vec3 position(int i) const;

    static std::string width_problem(const float& metres);

    static void describe(TypeBuilder<LineRenderer>& t) {
        t.field("positions", &LineRenderer::positions);
        t.field("width", &LineRenderer::width, &LineRenderer::width_problem);
        t.field("material", &LineRenderer::material);
        t.op("SetPositionCount", &LineRenderer::set_position_count);
    }
};

}  // namespace host
