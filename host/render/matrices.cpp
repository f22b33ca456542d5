/*
 * Builds the matrices that carry a point from an object's own space to clip space. They act on
 * column vectors, so a product applies its right-hand factor first and the full chain reads
 * perspective * view * model; project() applies such a matrix to a point and does the division by
 * w.
 */
#include "host/render/matrices.hpp"

#include <algorithm>
#include <cmath>

namespace host::render {

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.at(r, k) * b.at(k, c);
            out.m[c * 4 + r] = s;
        }
    return out;
}

Vec3 project(const Mat4& m, Vec3 p) {
    float v[4];
    for (int r = 0; r < 4; ++r)
        v[r] = m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
    if (v[3] == 0) return {v[0], v[1], v[2]};
    return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
}

namespace {
/// The rotation's matrix: its columns are the turned axes.
Mat4 rotation_matrix(Quat q) {
    const Vec3 axes[3] = {q.rotate({1, 0, 0}), q.rotate({0, 1, 0}), q.rotate({0, 0, 1})};
    Mat4 out;
    for (int c = 0; c < 3; ++c) {
        out.m[c * 4 + 0] = axes[c].x;
        out.m[c * 4 + 1] = axes[c].y;
        out.m[c * 4 + 2] = axes[c].z;
    }
    return out;
}
}  // namespace

Mat4 model_matrix(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 out = rotation_matrix(rotation.normalized());
    const float s[3] = {scale.x, scale.y, scale.z};
    // Scaling whole columns stretches the object along its own axes, before the turn: scale.x 2
    // doubles the first column only.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.m[c * 4 + r] *= s[c];
    out.m[12] = position.x;
    out.m[13] = position.y;
    out.m[14] = position.z;
    return out;
}

Mat4 view_matrix(Vec3 position, Quat rotation) {
    // Into the camera's own axes (the inverse turn after the inverse move), then z mirrored.
    Mat4 turn_back = rotation_matrix(rotation.normalized().inverse());
    Mat4 move_back;
    move_back.m[12] = -position.x;
    move_back.m[13] = -position.y;
    move_back.m[14] = -position.z;
    Mat4 mirror;
    mirror.m[10] = -1;
    // Read from the right: move, turn, mirror. Another order would turn about the wrong point.
    return mirror * turn_back * move_back;
}

Mat4 perspective(float vertical_fov_deg, float aspect, float near_m, float far_m) {
    const float fov =
        std::clamp(std::isfinite(vertical_fov_deg) ? vertical_fov_deg : 60.0f, 1.0f, 179.0f);
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    // Half the angle in radians is fov * pi / 360; at 90 degrees the tangent is 1 and so is f.
    const float f = 1 / std::tan(fov * 3.14159265358979f / 360.0f);
    Mat4 out;
    out.m[0] = f / aspect;
    out.m[5] = f;
    // Depth runs from -1 at near_m to 1 at far_m, which must differ. With 1 and 3 the terms are -2
    // and -3: eye z -1 gives -1 / 1, and -3 gives 3 / 3.
    out.m[10] = (far_m + near_m) / (near_m - far_m);
    out.m[11] = -1;
    out.m[14] = 2 * far_m * near_m / (near_m - far_m);
    // The identity's 1 has to go, so that w is exactly the distance in front of the camera.
    out.m[15] = 0;
    return out;
}

}  // namespace host::render
