#pragma once
// A room's name over its doorway, turned to face the camera on a dark backing so it reads on any
// wall: the house's doorways carry one each. Labels nearer than min_distance or farther than
// max_distance are left out, so a name does not cover the view as the camera passes under it and
// the names of rooms across the house do not crowd it.
#include <string>

#include "host/component.hpp"
#include "host/field_rules.hpp"
#include "host/math.hpp"
#include "host/type_registry.hpp"

namespace host {

class RoomLabel : public Component {
public:
    std::string text;
    /// Metres above the object's origin where the text stands: a doorway's label sits over the
    /// opening.
    float height = 0;
    /// The letters' height in metres: nearer labels are drawn larger, within a readable range.
    float size = 0.3f;
    /// Metres from the camera within which the label is drawn: one nearer than min_distance
    /// (passing under it, the camera by the doorway) would cover the view, one beyond
    /// max_distance only crowds it.
    float min_distance = 2.5f;
    float max_distance = 12;
    Color colour{1, 1, 1, 1};
    Color backing{0.08f, 0.09f, 0.12f, 0.75f};

    static void describe(TypeBuilder<RoomLabel>& t) {
        t.field("text", &RoomLabel::text);
        t.field("height", &RoomLabel::height);
        t.field("size", &RoomLabel::size, &negative_problem);
        t.field("min_distance", &RoomLabel::min_distance, &negative_problem);
        t.field("max_distance", &RoomLabel::max_distance, &negative_problem);
        t.field("colour", &RoomLabel::colour);
        t.field("backing", &RoomLabel::backing);
    }
};

}  // namespace host
