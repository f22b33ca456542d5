#pragma once
// Cameras and renderers. A renderer lists shared materials: the highlight adds and removes the
// one glow material in that list; every renderer naming a material shows its colour changes.
#include <span>
#include <string_view>
#include <vector>

#include "host/assets.hpp"
#include "host/component.hpp"
#include "host/math.hpp"
#include "host/type_registry.hpp"

namespace host {

/// A camera; switched on and off through the component's enabled flag.
class Camera : public Component {
public:
    float field_of_view = 60.0f;
    int depth = 0;

    static void describe(TypeBuilder<Camera>& t) {
        t.field("field_of_view", &Camera::field_of_view);
        t.field("depth", &Camera::depth);
    }
};

/// A drawn shape with its shared materials, in order.
class Renderer : public Component {
public:
    enum class Shape { box, sphere, cylinder, plane, mesh };
    /// The names level data writes for the shapes.
    friend std::span<const std::string_view> enum_names(Shape) {
        static constexpr std::string_view names[] = {"box", "sphere", "cylinder", "plane", "mesh"};
        return names;
    }

    Shape shape = Shape::box;
    Vec3 size{1, 1, 1};  // metres
    std::vector<Material*> shared_materials;

    static void describe(TypeBuilder<Renderer>& t) {
        t.field("shape", &Renderer::shape);
        t.field("size", &Renderer::size);
        t.field("materials", &Renderer::shared_materials);
    }
};

/// A renderer of a fixed mesh (furniture, props).
class MeshRenderer : public Renderer {
public:
    static void describe(TypeBuilder<MeshRenderer>& t) { t.base<Renderer>(); }
};

/// A renderer of an animated, skinned mesh (characters, cloth).
class SkinnedMeshRenderer : public Renderer {
public:
    static void describe(TypeBuilder<SkinnedMeshRenderer>& t) { t.base<Renderer>(); }
};

}  // namespace host
