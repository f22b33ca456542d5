/*
 * Builds triangle lists in code: unit_mesh picks one generator by shape and returns a fresh
 * vector, while append_flat_ring adds to a list the caller holds. Everything is written as loose
 * corners, three to a triangle and none shared, so flat pieces go through quad and the round
 * shapes take their points from on_circle. Nothing is kept between calls.
 */
#include "host/render/shape_meshes.hpp"

#include <cmath>

namespace host::render {

namespace {

constexpr float pi = 3.14159265358979f;
/// Round shapes are cut into this many slices around y: smooth enough at a room's distance.
constexpr int segments = 24;

// The corners must run round the outline in order: the cut goes along a-c, and both halves keep
// the same turning direction.
void quad(std::vector<Vec3>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

std::vector<Vec3> box() {
    std::vector<Vec3> out;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-h, h}) {
            // The face at `side` along `axis`, spanned by the two other axes.
            auto corner = [&](float u, float v) {
                float p[3];
                // The modulo lets one formula serve all three axes: for axis 2, u lands in x and v
                // in y.
                p[axis] = side;
                p[(axis + 1) % 3] = u;
                p[(axis + 2) % 3] = v;
                return Vec3{p[0], p[1], p[2]};
            };
            quad(out, corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h));
        }
    return out;
}

Vec3 on_circle(int i, float radius, float y) {
    // i may equal segments, which closes the circle up to rounding. Slice 6 of 24 is a quarter
    // turn, towards +z.
    const float a = 2 * pi * static_cast<float>(i) / segments;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

std::vector<Vec3> sphere() {
    constexpr int rings = segments / 2;
    std::vector<Vec3> out;
    auto point = [](int i, int ring) {
        // Ring 0 is the top pole, ring 6 the equator at the full radius of 0.5, ring 12 the bottom
        // pole.
        const float polar = pi * static_cast<float>(ring) / rings;
        return on_circle(i, 0.5f * std::sin(polar), 0.5f * std::cos(polar));
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int i = 0; i < segments; ++i) {
            const Vec3 a = point(i, ring), b = point(i + 1, ring);
            const Vec3 c = point(i + 1, ring + 1), d = point(i, ring + 1);
            // The caps' quads close to one triangle each.
            if (ring > 0) out.insert(out.end(), {a, b, c});
            if (ring < rings - 1) out.insert(out.end(), {a, c, d});
        }
    return out;
}

std::vector<Vec3> cylinder() {
    std::vector<Vec3> out;
    for (int i = 0; i < segments; ++i) {
        const Vec3 b0 = on_circle(i, 0.5f, -0.5f), b1 = on_circle(i + 1, 0.5f, -0.5f);
        const Vec3 t0 = on_circle(i, 0.5f, 0.5f), t1 = on_circle(i + 1, 0.5f, 0.5f);
        quad(out, b0, b1, t1, t0);
        // One wedge of each cap; the bottom one takes its rim points in reverse, so the two caps
        // face opposite ways.
        out.insert(out.end(), {Vec3{0, 0.5f, 0}, t0, t1, Vec3{0, -0.5f, 0}, b1, b0});
    }
    return out;
}

std::vector<Vec3> plane() {
    std::vector<Vec3> out;
    quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
    return out;
}

}  // namespace

void append_flat_ring(Vec3 centre, float inner, float outer, std::vector<Vec3>& out) {
    // Twice the slices of the round shapes: a ring is seen from above, where its outline shows.
    constexpr int ring_segments = 2 * segments;
    auto at = [&](int i, float r) {
        const float a = 2 * pi * static_cast<float>(i) / ring_segments;
        return centre + Vec3{r * std::cos(a), 0, r * std::sin(a)};
    };
    for (int i = 0; i < ring_segments; ++i)
        quad(out, at(i, inner), at(i, outer), at(i + 1, outer), at(i + 1, inner));
}

std::vector<Vec3> unit_mesh(Renderer::Shape shape) {
    switch (shape) {
        case Renderer::Shape::sphere:
            return sphere();
        case Renderer::Shape::cylinder:
            return cylinder();
        case Renderer::Shape::plane:
            return plane();
        case Renderer::Shape::box:
        case Renderer::Shape::mesh:
            break;
    }
    // Box and mesh both end here, as does a value that no case names.
    return box();
}

}  // namespace host::render
