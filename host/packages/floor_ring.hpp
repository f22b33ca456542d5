#pragma once
// A ring on the floor around a spot the player should stand in (the stove, a plant, the bed),
// shown while the spot is live: the chores' task guide turns `live` off once nothing left to do
// leads there. Drawn flat just above the floor under its object; no collider, nothing caught.
#include "host/component.hpp"
#include "host/field_rules.hpp"
#include "host/math.hpp"
#include "host/type_registry.hpp"

namespace host {

class FloorRing : public Component {
public:
    /// Metres from the centre to the ring's outer edge.
    float radius = 0.7f;
    /// Metres across the ring's band.
    float width = 0.15f;
    /// The height of the floor under the spot (world y, metres): the ring lies just above it.
    float floor = 0;
    Color colour{1.0f, 0.82f, 0.1f, 0.9f};
    /// Shown; the task guide clears it once the spot's sub-tasks are done.
    bool live = true;

    static void describe(TypeBuilder<FloorRing>& t) {
        t.field("radius", &FloorRing::radius, &negative_problem);
        t.field("width", &FloorRing::width, &negative_problem);
        t.field("floor", &FloorRing::floor);
        t.field("colour", &FloorRing::colour);
        t.field("live", &FloorRing::live);
    }
};

}  // namespace host
