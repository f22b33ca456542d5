#pragma once
// The triangles of each renderer shape at unit size, centred on the object's origin: a box of
// 1 x 1 x 1, a sphere of diameter 1, a cylinder of diameter 1 and height 1 standing along y, a
// plane of 1 x 1 lying in x-z (facing up). A renderer's `size` stretches them along the object's
// axes; a mesh is drawn as its box. Shading comes from each triangle's own face, so only
// positions are kept.
#include <vector>

#include "host/components/render.hpp"
#include "host/math.hpp"

namespace host::render {

/// Triangles as consecutive corner triples.
[[nodiscard]] std::vector<Vec3> unit_mesh(Renderer::Shape shape);

/// Appends a flat ring lying in x-z around centre, from inner to outer metres out, as triangles.
void append_flat_ring(Vec3 centre, float inner, float outer, std::vector<Vec3>& out);

}  // namespace host::render
