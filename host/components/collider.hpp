#pragma once
// A collider: the volume physics sees. While it is live (enabled, on an object active in the
// world) it is in the physics world; disabling it, deactivating its object or destroying it takes
// it out at once. It is static unless its object has a live RigidBody, and then moves with the
// body. Trigger volumes report overlaps to the components of their object (on_trigger_enter,
// stay, exit), solid colliders report touches (on_collision_enter, stay, exit), each with the
// other collider. The tag that the game compares is the object's tag.
#include <span>
#include <string>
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
    /// Metres, before the object's scale: a box's extents; a sphere's diameter (x); a capsule's
    /// diameter (x) and height from end to end along its object's y axis (y). Every axis must be
    /// more than 0.
    Vec3 size{1, 1, 1};
    Vec3 center;  // metres: offset from the object's position, in its local axes

    void on_enable() override;
    void on_disable() override;

    /// What is wrong with a size, in words; empty when every axis is more than 0.
    static std::string size_problem(const Vec3& size);

    static void describe(TypeBuilder<Collider>& t) {
        t.field("is_trigger", &Collider::is_trigger);
        t.field("shape", &Collider::shape);
        t.field("size", &Collider::size, &Collider::size_problem);
        t.field("center", &Collider::center);
    }
};

/// "[1, 0.5, 2]": a vector as level data writes it, for messages.
std::string vector_text(const Vec3& v);

}  // namespace host
