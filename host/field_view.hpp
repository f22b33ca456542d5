#pragma once
// A designer field's current value as JSON, written as level data writes it where it can: numbers
// and flags as they are, vectors and colours as lists, an enumeration by its name, an object or a
// component by its object's path (null when there is none), a sprite, material or template by its
// name, an event as its calls ("Canvas/Menu/Play op Click"). What a scenario's field peek shows.
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/field_codec.hpp"
#include "host/handle.hpp"
#include "host/math.hpp"

namespace host {

namespace detail {
Json object_json(const Object* o);
Json component_json(const Component* c);
Json sprite_json(const Sprite* s);
Json material_json(const Material* m);
Json template_json(const Template* t);
Json event_json(const Event& e);
}  // namespace detail

/// The value of a field of type F (any type FieldTraits takes) as JSON.
template <class F>
Json field_json(const F& v) {
    if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, int> ||
                  std::is_same_v<F, std::string>) {
        return v;
    } else if constexpr (std::is_floating_point_v<F>) {
        return static_cast<double>(v);
    } else if constexpr (std::is_same_v<F, Vec3>) {
        return Json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<F, Color>) {
        return Json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (std::is_same_v<F, Rect>) {
        return Json::array({v.x, v.y, v.w, v.h});
    } else if constexpr (std::is_same_v<F, Ref<Object>>) {
        return detail::object_json(v.get());
    } else if constexpr (std::is_same_v<F, Sprite*>) {
        return detail::sprite_json(v);
    } else if constexpr (std::is_same_v<F, Material*>) {
        return detail::material_json(v);
    } else if constexpr (std::is_same_v<F, const Template*>) {
        return detail::template_json(v);
    } else if constexpr (std::is_same_v<F, Event>) {
        return detail::event_json(v);
    } else if constexpr (NamedEnum<F>) {
        const auto names = enum_names(F{});
        const auto i = static_cast<std::size_t>(v);
        return i < names.size() ? Json(std::string(names[i])) : Json(static_cast<int>(v));
    } else if constexpr (requires {
                             typename F::value_type;
                             v.begin();
                         }) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(field_json(e));
        return out;
    } else {
        // Ref<C> of a component type.
        return detail::component_json(v.get());
    }
}

}  // namespace host
