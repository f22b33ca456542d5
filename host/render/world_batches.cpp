/*
 * Turns a frame's renderers into one instance array and a list of draw runs. A first pass settles
 * each colour, counts the opaque renderers by shape and sets the translucent ones aside with their
 * distance. A second pass writes the opaque instances into slots reserved from those counts, so
 * they need no sorting. The translucent ones are then sorted and appended behind them.
 */
#include "host/render/world_batches.hpp"

#include <algorithm>

#include "host/object.hpp"
#include "host/render/colours.hpp"
#include "host/render/matrices.hpp"

namespace host::render {

namespace {

/// Colours this close to opaque are drawn as opaque.
constexpr float opaque_alpha = 0.999f;

Instance instance_of(const Renderer& r, const Color& colour) {
    const Transform& tf = r.object().transform();
    const Vec3 scale = tf.lossy_scale() * r.size;
    const Mat4 m = model_matrix(tf.position(), tf.rotation(), scale);
    Instance out;
    // The fourth row of a model matrix is 0, 0, 0, 1, so the shader can do without it.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            out.rows[row * 4 + col] = m.at(row, col);
    out.colour[0] = colour.r;
    out.colour[1] = colour.g;
    out.colour[2] = colour.b;
    out.colour[3] = colour.a;
    return out;
}

}  // namespace

void build_world_batches(const std::vector<const Renderer*>& renderers, Vec3 eye,
                         WorldBatches& batches, const Sight* sight) {
    static_assert(static_cast<int>(Renderer::Shape::mesh) + 1 == shape_count);
    batches.instances.clear();
    batches.runs.clear();
    batches.translucent.clear();
    batches.colours.clear();

    std::array<int, shape_count> opaque_count{};
    for (const Renderer* r : renderers) {
        Color c = composite_materials(r->shared_materials);
        if (sight && c.a > 0 && covers_sight(*r, *sight)) c.a *= faded_alpha;
        // Pushed before any skip, so that colours[i] belongs to renderers[i] in the second pass.
        batches.colours.push_back(c);
        if (c.a <= 0) continue;
        if (c.a >= opaque_alpha) {
            ++opaque_count[static_cast<int>(r->shape)];
            continue;
        }
        const Vec3 d = r->object().transform().position() - eye;
        batches.translucent.push_back(
            {instance_of(*r, c), r->shape, d.x * d.x + d.y * d.y + d.z * d.z});
    }

    // The opaque instances go straight to their shape's place.
    std::array<int, shape_count> next{};
    int total = 0;
    // Counts of 2, 0 and 3 give starts 0, 2 and 2, with no run for the empty shape.
    for (int s = 0; s < shape_count; ++s) {
        next[s] = total;
        if (opaque_count[s] > 0)
            batches.runs.push_back(
                {static_cast<Renderer::Shape>(s), total, opaque_count[s], false});
        total += opaque_count[s];
    }
    batches.instances.resize(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const Renderer* r = renderers[i];
        const Color& c = batches.colours[i];
        // This must agree with the test that counted, or instances would land outside their
        // shape's slots.
        if (c.a < opaque_alpha) continue;
        batches.instances[static_cast<std::size_t>(next[static_cast<int>(r->shape)]++)] =
            instance_of(*r, c);
    }

    // Stable, so renderers at equal distance keep their order in the list.
    std::stable_sort(batches.translucent.begin(), batches.translucent.end(),
                     [](const TranslucentInstance& a, const TranslucentInstance& b) {
                         return a.distance_sq > b.distance_sq;
                     });
    for (const TranslucentInstance& p : batches.translucent) {
        const int at = static_cast<int>(batches.instances.size());
        batches.instances.push_back(p.instance);
        // Only neighbours merge, since the depth order must hold: shapes A, A, B, A make three
        // runs.
        if (!batches.runs.empty() && batches.runs.back().translucent &&
            batches.runs.back().shape == p.shape)
            ++batches.runs.back().count;
        else
            batches.runs.push_back({p.shape, at, 1, true});
    }
}

}  // namespace host::render
