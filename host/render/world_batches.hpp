#pragma once
// The renderers of a frame as instances for the GPU: each one's placement and composited colour,
// the opaque ones grouped by shape (one draw each), then the translucent ones from the farthest
// to the nearest (one draw for each run of one shape), so what is behind glass shows through it.
#include <array>
#include <vector>

#include "host/components/render.hpp"
#include "host/math.hpp"
#include "host/render/camera_fade.hpp"

namespace host::render {

inline constexpr int shape_count = 5;

/// One renderer as the world shader reads it: the first three rows of its model matrix (unit
/// shape to world), and its colour.
struct Instance {
    float rows[12];
    float colour[4];
};

/// Instances [first, first + count) of one shape.
struct InstanceRun {
    Renderer::Shape shape;
    int first, count;
    bool translucent;
};

/// A translucent instance waiting for its place in the order.
struct TranslucentInstance {
    Instance instance;
    Renderer::Shape shape;
    float distance_sq;  // from the eye
};

struct WorldBatches {
    std::vector<Instance> instances;
    std::vector<InstanceRun> runs;
    /// Room for the sorting, kept between frames.
    std::vector<TranslucentInstance> translucent;
    /// Each renderer's colour as drawn this frame, faded or not; room kept between frames.
    std::vector<Color> colours;
};

/// Fills batches from the renderers seen from eye. A renderer whose colour has no alpha left is
/// not drawn; one of no size along an axis is (a flat box still shows). With a sight, what covers
/// it is drawn at faded_alpha of its alpha, among the translucent ones.
void build_world_batches(const std::vector<const Renderer*>& renderers, Vec3 eye,
                         WorldBatches& batches, const Sight* sight = nullptr);

}  // namespace host::render
