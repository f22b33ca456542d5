#pragma once
// The world's one light: a sun from above, a little from the left and behind the usual view
// along +z, and an ambient share so that faces turned away still show their colour.
#include <algorithm>
#include <cmath>

#include "host/math.hpp"

namespace host::render {

/// Towards the sun, unit length.
inline Vec3 towards_sun() {
    const Vec3 d{-0.35f, 1.0f, -0.5f};
    return d * (1 / d.length());
}
inline constexpr float ambient_light = 0.45f;

/// How bright a face with this unit normal is drawn: ambient_light for faces away from the sun,
/// 1 for one facing it.
[[nodiscard]] inline float brightness(Vec3 normal) {
    const Vec3 s = towards_sun();
    const float facing = normal.x * s.x + normal.y * s.y + normal.z * s.z;
    return ambient_light + (1 - ambient_light) * std::max(facing, 0.0f);
}

}  // namespace host::render
