#pragma once
// A collider: the volume physics sees. Trigger volumes report contacts to the components of their
// object (on_trigger_enter, stay, exit) with the other collider. The tag that the game compares is
// the object's tag.
#include <span>
#include <string_view>

#include "host/component.hpp"
#include "host/math.hpp"
#include "host/type_registry.hpp"

namespace host {

class Collider : public Component {
public:
    enum class Shape { box, sphere, capsule };
    /// The names level data writes for the shapes.
    friend std::span<const std::string_view> enum_names(Shape) {
        static constexpr std::string_view names[] = {"box", "sphere", "capsule"};
        return names;
    }

    bool is_trigger = false;
    Shape shape = Shape::box;
    Vec3 size{1, 1, 1};  // metres: box extents, or diameter and height
    Vec3 center;         // metres: offset from the object's position

    static void describe(TypeBuilder<Collider>& t) {
        t.field("is_trigger", &Collider::is_trigger);
        t.field("shape", &Collider::shape);
        t.field("size", &Collider::size);
        t.field("center", &Collider::center);
    }
};

}  // namespace host
