#pragma once
// The matrices that take the world into a window. The world is left-handed: x to the right, y up
// and z forward (a camera, a character and the controller's "forward" all look along their own
// +z). OpenGL's eye space looks along -z, so the view matrix mirrors z on the way in; winding
// order is therefore not relied on anywhere (nothing is culled by its facing).
#include "host/math.hpp"

namespace host::render {

/// A 4 x 4 matrix, column-major as OpenGL takes it: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    [[nodiscard]] float at(int row, int column) const { return m[column * 4 + row]; }
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

/// The point p (w = 1) through m, divided by its w (left as it is when w is 0).
[[nodiscard]] Vec3 project(const Mat4& m, Vec3 p);

/// An object's placement: scaled along its own axes, turned, then moved.
[[nodiscard]] Mat4 model_matrix(Vec3 position, Quat rotation, Vec3 scale);

/// World to OpenGL eye space for a camera at position turned by rotation.
[[nodiscard]] Mat4 view_matrix(Vec3 position, Quat rotation);

/// A perspective projection of vertical_fov_deg (kept within [1, 179]) for a window of
/// width / height (a non-positive or non-finite aspect counts as 1).
[[nodiscard]] Mat4 perspective(float vertical_fov_deg, float aspect, float near_m, float far_m);

}  // namespace host::render
