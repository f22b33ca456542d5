#pragma once
// Draws the world through a camera: renderers as shaded shapes, line renderers as camera-facing
// ribbons. Each shape's triangles sit in one static buffer, and each frame's instances in one
// buffer that keeps its size.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/render/gl_program.hpp"
#include "host/render/matrices.hpp"
#include "host/render/scene_contents.hpp"
#include "host/render/world_batches.hpp"

namespace host::render {

/// What the window shows behind the world.
inline constexpr Color sky_colour{0.62f, 0.76f, 0.88f, 1};
/// Metres: the nearest and farthest the camera sees.
inline constexpr float near_plane = 0.05f, far_plane = 500.0f;

/// A line's ribbon as triangles, each corner a position and a colour.
struct RibbonVertex {
    float position[3];
    float colour[4];
};

/// Appends the line's ribbon, width metres wide and turned to face eye at each point.
void build_ribbon(const LineRenderer& line, Vec3 eye, std::vector<RibbonVertex>& out);

/// Metres a floor ring lies above its floor, so that the floor does not cover it.
inline constexpr float ring_lift = 0.02f;
/// Appends the ring's band, flat on its floor under its object, in its colour.
void build_floor_ring(const FloorRing& ring, std::vector<RibbonVertex>& out);

/// The camera's view and projection for a window of width x height pixels.
[[nodiscard]] Mat4 view_projection_of(const Camera& camera, int width, int height);

class WorldPass {
public:
    /// Null with the reason when the shaders are refused.
    static std::unique_ptr<WorldPass> create(std::string& error);

    /// Draws contents (which has a camera) into a width x height viewport; clears it first.
    void draw(const SceneContents& contents, int width, int height);

private:
    WorldPass() = default;
    struct ShapeMesh {
        Buffer vertices;
        VertexArray array;
        int count = 0;
    };
    Program shaded_, ribbon_;
    GLint view_projection_ = -1, eye_ = -1, sun_ = -1, ambient_ = -1, ribbon_view_projection_ = -1;
    std::array<ShapeMesh, shape_count> shapes_;
    Buffer instances_;
    std::size_t instance_capacity_ = 0;
    VertexArray ribbon_array_;
    Buffer ribbon_vertices_;
    std::size_t ribbon_capacity_ = 0;
    WorldBatches batches_;
    std::vector<RibbonVertex> ribbons_;
};

}  // namespace host::render
