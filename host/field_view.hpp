#pragma once
// A designer field's current value, shaped as level data writes it where it can: numbers
// and flags as they are, vectors and colours as lists, an enumeration by its name, an object or a
// component by its object's path (null when there is none), a sprite, material or template by its
// name, an event as its calls ("Menu/Buttons/Start op Click"). What a scenario's field peek shows.
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/field_codec.hpp"
#include "host/handle.hpp"
#include "host/math.hpp"

namespace host {

/// A value as shown: null, a flag, a whole number, a number, a text or a list. Kept free of any
/// JSON type, so that every type description can name it; the scenario runner writes it as JSON.
struct FieldShown {
    std::variant<std::monostate, bool, int, double, std::string, std::vector<FieldShown>> value;
};

namespace detail {
FieldShown object_json(const Object* o);
FieldShown component_json(const Component* c);
FieldShown sprite_json(const Sprite* s);
FieldShown material_json(const Material* m);
FieldShown template_json(const Template* t);
FieldShown event_json(const Event& e);
FieldShown numbers(std::initializer_list<float> values);
}  // namespace detail

/// The value of a field of type F (any type FieldTraits takes) as shown. A FieldTraits of the
/// game's own may say how with a static `FieldShown show(const F&)`.
template <class F>
FieldShown field_json(const F& v) {
    if constexpr (requires { FieldTraits<F>::show(v); }) {
        // A field type of the game's own says how it is shown.
        return FieldTraits<F>::show(v);
    } else if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, int> ||
                         std::is_same_v<F, std::string>) {
        return {v};
    } else if constexpr (std::is_floating_point_v<F>) {
        return {static_cast<double>(v)};
    } else if constexpr (std::is_same_v<F, Vec3>) {
        return detail::numbers({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<F, Color>) {
        return detail::numbers({v.r, v.g, v.b, v.a});
    } else if constexpr (std::is_same_v<F, Rect>) {
        return detail::numbers({v.x, v.y, v.w, v.h});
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
        if (i < names.size()) return {std::string(names[i])};
        return {static_cast<int>(v)};
    } else if constexpr (requires {
                             typename F::value_type;
                             v.begin();
                         }) {
        std::vector<FieldShown> out;
        for (const auto& e : v)
            out.push_back(field_json(e));
        return {std::move(out)};
    } else if constexpr (requires { detail::component_json(v.get()); }) {
        // Ref<C> of a component type.
        return detail::component_json(v.get());
    } else {
        return {std::string("(not shown)")};
    }
}

}  // namespace host
