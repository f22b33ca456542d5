#pragma once
// Small value types of the 3D world: vectors, quaternion rotations, colours and screen rectangles.
#include <cmath>

namespace host {

/// Degrees in a radian, as a float: angle_in_degrees = radians * degrees_per_radian.
inline constexpr float degrees_per_radian = 180.0f / 3.14159265358979f;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend bool operator==(Vec3, Vec3) = default;
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y + z * z); }
};

[[nodiscard]] inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
[[nodiscard]] inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// Moves from current towards target by at most max_step, never overshooting.
[[nodiscard]] inline Vec3 move_towards(Vec3 current, Vec3 target, float max_step) {
    Vec3 d = target - current;
    float len = d.length();
    if (len <= max_step || len == 0.0f) return target;
    return current + d * (max_step / len);
}

/// Unit quaternion rotation (x, y, z vector part, w scalar part).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    /// Rotation of the given angles in degrees about z, then x, then y.
    [[nodiscard]] static Quat euler(float x_deg, float y_deg, float z_deg);
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    [[nodiscard]] Quat inverse() const { return {-x, -y, -z, w}; }
    /// The same rotation scaled back to unit length (products of many turns drift from it); the
    /// identity for a quaternion of no length.
    [[nodiscard]] Quat normalized() const {
        const float len = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(len > 0)) return {};
        return {x / len, y / len, z / len, w / len};
    }
    /// The angles in degrees about x, y and z that euler() turns into this rotation, each in
    /// [0, 360). Straight up or down (x at 90 or 270) the z turn is folded into the y turn.
    [[nodiscard]] Vec3 euler_angles() const;
    [[nodiscard]] Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    friend bool operator==(Quat, Quat) = default;
};

inline Quat Quat::euler(float x_deg, float y_deg, float z_deg) {
    constexpr float to_half_rad = 3.14159265358979f / 360.0f;
    auto axis = [&](float deg, Vec3 a) {
        float s = std::sin(deg * to_half_rad);
        return Quat{a.x * s, a.y * s, a.z * s, std::cos(deg * to_half_rad)};
    };
    return axis(y_deg, {0, 1, 0}) * axis(x_deg, {1, 0, 0}) * axis(z_deg, {0, 0, 1});
}

inline Vec3 Quat::euler_angles() const {
    // The entries of the rotation matrix Ry * Rx * Rz that the three angles are read from.
    const float m12 = 2 * (y * z - w * x);
    const float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
    // The x turn from its sine and cosine, which keeps it exact near straight up or down.
    const float cos_x = std::sqrt(m10 * m10 + m11 * m11);
    float ax = std::atan2(-m12, cos_x), ay = 0, az = 0;
    if (cos_x > 1e-5f) {
        ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        az = std::atan2(m10, m11);
    } else {
        ay = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    }
    auto wrapped = [&](float rad) {
        float deg = std::fmod(rad * degrees_per_radian, 360.0f);
        if (deg < 0) deg += 360.0f;
        return deg >= 360.0f ? 0.0f : deg + 0.0f;  // + 0: no -0
    };
    return {wrapped(ax), wrapped(ay), wrapped(az)};
}

/// Linear RGBA colour, each channel nominally in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

/// A widget's rectangle in screen units: position of its lower-left corner, and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(Rect, Rect) = default;
};

}  // namespace host
