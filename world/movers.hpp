#pragma once
// What the two movers of the world (ObstacleController and DoorController) share: their velocity
// records with the space they are applied in, the popup and time gate of every tick, the slide
// flags with their limits, and the level check of the axis objects their flags need.
#include <array>
#include <concepts>
#include <string>
#include <typeinfo>

#include "host/host.hpp"
#include "host/level/level_defs.hpp"

namespace movers {

/// A velocity record: a vector and the space it is applied in (the object's own axes unless the
/// designer says otherwise). Each mover nests its own record type of this shape.
template <class R>
concept SpacedVector = requires(R r) {
    { r.value } -> std::convertible_to<host::Vec3>;
    { r.space } -> std::convertible_to<host::Space>;
};

/// The level-data kind of a record: {"value": [x, y, z], "space": "world" or "self"}, either key
/// left out for its default.
host::FieldCodec::Decode spaced_vector_decoder(host::TypeRegistry& types);
inline constexpr const char* spaced_vector_kind = "vector and space";

/// The flags of a mover, in the order a tick tests them, and the axis object each one drives.
enum Flag : unsigned { Mx, My, Mz, Rx, Ry, Rz };
inline constexpr std::array<const char*, 6> flag_names = {"Mx", "My", "Mz", "Rx", "Ry", "Rz"};
inline constexpr std::array<const char*, 3> axis_names = {"X_Axis", "Y_Axis", "Z_Axis"};

/// The seconds a moving tick covers: the frame's game time, or with ignore_timescale the real
/// time since the last moving tick (last_real_time then takes the real time now).
float time_step(const host::Clock& clock, bool ignore_timescale, float& last_real_time);

/// Whether the popup gate holds every mover still.
[[nodiscard]] bool popup_open(host::Runtime& rt);

/// The axis object of a set flag; null when none is assigned (or it is gone), in which case the
/// tick skips the flag, and the first time for that flag the error is logged naming the mover,
/// the flag and the field (reported keeps which flags were).
host::Object* axis_for(const host::Component& mover, const host::Ref<host::Object>& axis, Flag flag,
                       unsigned& reported);

/// The unit vector of axis i (0 x, 1 y, 2 z) times s.
[[nodiscard]] inline host::Vec3 along(unsigned i, float s) {
    host::Vec3 v;
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = s;
    return v;
}
[[nodiscard]] inline float component(host::Vec3 v, unsigned i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
[[nodiscard]] inline float component(host::Quat q, unsigned i) {
    return i == 0 ? q.x : i == 1 ? q.y : q.z;
}

/// The three axis fields of a mover, by axis.
template <class M>
std::array<host::Ref<host::Object>*, 3> axes(M& m) {
    return {&m.X_Axis, &m.Y_Axis, &m.Z_Axis};
}

/// The slide flags (Mx, My, Mz, in that order): the first set one whose axis object is there
/// clears the two others for good, becomes Tranx and rewrites the translation value towards the
/// limit the direction points at (+max while direction is false, -max while true), or flips the
/// direction once its axis object's local coordinate has reached that limit, leaving the value as
/// it was. True when a flag was handled.
template <class M>
bool slide(M& m, bool& direction, float max, unsigned& reported) {
    std::array<bool*, 3> flags = {&m.Mx, &m.My, &m.Mz};
    for (unsigned i = 0; i < 3; ++i) {
        if (!*flags[i]) continue;
        host::Object* axis = axis_for(m, *axes(m)[i], static_cast<Flag>(Mx + i), reported);
        if (!axis) continue;
        for (unsigned other = 0; other < 3; ++other)
            if (other != i) *flags[other] = false;
        m.Tranx = axis;
        const float p = component(axis->transform().local_position(), i);
        if (!direction) {
            if (p < max)
                m.moveUnitsPerSecond.value = along(i, m.Speed);
            else
                direction = true;
        } else {
            if (p > -max)
                m.moveUnitsPerSecond.value = along(i, -m.Speed);
            else
                direction = false;
        }
        return true;
    }
    return false;
}

/// For the level check of a mover type: for each of the object's components of that type, every
/// set flag needs its axis object assigned. The first axis that is missing, as "X_Axis: ...",
/// else empty.
[[nodiscard]] std::string axes_problem(const host::ObjectDef& object, const std::type_info& type);

/// The object rule of a mover type M: axes_problem for its components.
template <class M>
std::string needs_axes(const host::ObjectDef& object) {
    return axes_problem(object, typeid(M));
}

}  // namespace movers

/// Level data writes a mover's velocity record as {"value": [x, y, z], "space": "self"}.
namespace host {
template <movers::SpacedVector R>
struct FieldTraits<R> {
    static std::string kind_name(TypeRegistry&) { return movers::spaced_vector_kind; }
    static FieldCodec::Decode decoder(TypeRegistry& r) { return movers::spaced_vector_decoder(r); }
    static void apply(R& out, const FieldValue& v, BuildSink&) {
        const auto& parts = std::get<std::vector<FieldValue>>(v.value);
        out.value = std::get<Vec3>(parts[0].value);
        out.space = static_cast<Space>(std::get<int>(parts[1].value));
    }
    // As level data writes it, a list for the object: [[x, y, z], "self"].
    static FieldShown show(const R& r) {
        return {std::vector<FieldShown>{field_json(r.value), field_json(r.space)}};
    }
};
}  // namespace host
