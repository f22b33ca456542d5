/*
 * Draws one frame of the world with OpenGL in three layers: opaque shapes, then lines and floor
 * rings, then translucent shapes. The shapes are static unit meshes drawn instanced, placed and
 * coloured by the batches built anew in each draw. Lines and rings are turned into world-space
 * triangles on the CPU and go out in a single unlit draw. The layers share one depth buffer, so
 * their order and the depth and blend state set between them decide what shows through what. The
 * programs, vertex arrays and buffers come from create, which has to succeed before draw can be
 * called.
 */
#include "host/render/world_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/object.hpp"
#include "host/render/colours.hpp"
#include "host/render/matrices.hpp"
#include "host/render/shape_meshes.hpp"
#include "host/render/world_lighting.hpp"

namespace host::render {

namespace {

// Flat shading from each triangle's own face: the screen-space slopes of the world position
// span the face, and the normal is turned towards the eye, so a plane seen from below and a box
// seen from inside are lit alike and nothing depends on winding.
constexpr const char* shaded_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_row0;
layout(location = 2) in vec4 a_row1;
layout(location = 3) in vec4 a_row2;
layout(location = 4) in vec4 a_colour;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec4 v_colour;
void main() {
    vec4 p = vec4(a_position, 1.0);
    v_world = vec3(dot(a_row0, p), dot(a_row1, p), dot(a_row2, p));
    v_colour = a_colour;
    gl_Position = u_view_projection * vec4(v_world, 1.0);
}
)";
// A face whose slopes give no usable cross product keeps the ambient share alone, which avoids
// dividing by a length of zero.
constexpr const char* shaded_fragment = R"(
precision highp float;
in vec3 v_world;
in vec4 v_colour;
uniform vec3 u_eye;
uniform vec3 u_sun;
uniform float u_ambient;
out vec4 o_colour;
void main() {
    vec3 face = cross(dFdx(v_world), dFdy(v_world));
    float light = u_ambient;
    float len = length(face);
    if (len > 1e-20) {
        vec3 n = face / len;
        if (dot(n, u_eye - v_world) < 0.0) n = -n;
        light += (1.0 - u_ambient) * max(dot(n, u_sun), 0.0);
    }
    o_colour = vec4(v_colour.rgb * light, v_colour.a);
}
)";
// Ribbon corners are already in world space and carry their final colour, so this program needs
// neither an instance matrix nor the light.
constexpr const char* ribbon_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
uniform mat4 u_view_projection;
out vec4 v_colour;
void main() {
    v_colour = a_colour;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";
constexpr const char* ribbon_fragment = R"(
precision highp float;
in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour; }
)";

// Scales v to length 1, or gives the fallback when v is too short to have a dependable direction.
Vec3 unit_or(Vec3 v, Vec3 fallback) {
    const float len = v.length();
    return len > 1e-6f ? v * (1 / len) : fallback;
}

/// Points the instance attributes of the bound vertex array at instance `first`.
void point_instances_at(int first) {
    // The instanced draw call takes no first instance, so the start goes into the attribute
    // offsets. An Instance is 16 floats, 64 bytes: for first = 3 the rows start at bytes 192, 208
    // and 224 and the colour at 240. The offsets refer to whichever buffer is bound to
    // GL_ARRAY_BUFFER at the time of the call.
    const auto base = static_cast<std::size_t>(first) * sizeof(Instance);
    for (GLuint row = 0; row < 3; ++row)
        glVertexAttribPointer(1 + row, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + row * 4 * sizeof(float)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, colour)));
}

}  // namespace

// Each pair of neighbouring points becomes two triangles, so 3 points append 12 vertices. Fewer
// than two points, or a width that is zero, negative or not a number, append nothing. A line
// without a material takes the default Color.
void build_ribbon(const LineRenderer& line, Vec3 eye, std::vector<RibbonVertex>& out) {
    const auto& p = line.positions;
    if (p.size() < 2 || !(line.width > 0)) return;
    const Color c = clamped(line.material ? line.material->color : Color{});
    const float half = line.width / 2;
    // Each point's two edge corners: across the line's direction there and across the sight line.
    auto corners = [&](std::size_t i, Vec3& left, Vec3& right) {
        // The direction at a point runs from its previous to its next neighbour, which shares the
        // bend between both segments; the ends use their one segment. Of three points, the middle
        // one uses p[2] - p[0] and the first p[1] - p[0]. Coinciding neighbours fall back to the x
        // axis.
        const Vec3 along =
            unit_or(p[std::min(i + 1, p.size() - 1)] - p[i == 0 ? 0 : i - 1], Vec3{1, 0, 0});
        // A line pointing straight at the eye has no side across the sight line, so a horizontal
        // one is used; if the line is vertical as well, the z axis serves.
        const Vec3 side =
            unit_or(cross(along, eye - p[i]), unit_or(cross(along, {0, 1, 0}), Vec3{0, 0, 1})) *
            half;
        left = p[i] - side;
        right = p[i] + side;
    };
    auto vertex = [&](Vec3 v) { out.push_back({{v.x, v.y, v.z}, {c.r, c.g, c.b, c.a}}); };
    Vec3 l0, r0;
    corners(0, l0, r0);
    for (std::size_t i = 1; i < p.size(); ++i) {
        Vec3 l1, r1;
        corners(i, l1, r1);
        // The corners at l1 and r1 are carried over as the next segment's start, so the segments
        // meet without a gap.
        vertex(l0), vertex(r0), vertex(r1);
        vertex(l0), vertex(r1), vertex(l1);
        l0 = l1;
        r0 = r1;
    }
}

// The band reaches inwards from the radius: radius 1 and width 0.3 leave a hole of radius 0.7,
// while a width of 1 or more fills the disc.
void build_floor_ring(const FloorRing& ring, std::vector<RibbonVertex>& out) {
    const float outer = ring.radius, inner = std::max(ring.radius - ring.width, 0.0f);
    // The negated comparison also turns away a radius that is not a number.
    if (!(outer > 0) || !std::isfinite(outer) || !std::isfinite(ring.floor)) return;
    const Color c = clamped(ring.colour);
    if (!(c.a > 0)) return;
    Vec3 centre = ring.object().transform().position();
    // Only x and z follow the object; the height comes from the floor, so the ring stays down when
    // the object rises.
    centre.y = ring.floor + ring_lift;
    std::vector<Vec3> corners;
    append_flat_ring(centre, inner, outer, corners);
    for (const Vec3& v : corners)
        out.push_back({{v.x, v.y, v.z}, {c.r, c.g, c.b, c.a}});
}

// The view matrix applies first, then the perspective. A height of 0 counts as 1, so the aspect
// ratio never divides by zero.
Mat4 view_projection_of(const Camera& camera, int width, int height) {
    const Transform& tf = camera.object().transform();
    return perspective(camera.field_of_view,
                       static_cast<float>(width) / static_cast<float>(std::max(height, 1)),
                       near_plane, far_plane) *
           view_matrix(tf.position(), tf.rotation());
}

// Needs a current GL context. The constructor is private, hence the plain new; on an early return
// the unique_ptr disposes of the half-built pass.
std::unique_ptr<WorldPass> WorldPass::create(std::string& error) {
    std::unique_ptr<WorldPass> pass(new WorldPass);
    pass->shaded_ = Program(link_program("world", shaded_vertex, shaded_fragment, error));
    if (!pass->shaded_.get()) return nullptr;
    pass->ribbon_ = Program(link_program("line", ribbon_vertex, ribbon_fragment, error));
    if (!pass->ribbon_.get()) return nullptr;
    const GLuint s = pass->shaded_.get();
    pass->view_projection_ = glGetUniformLocation(s, "u_view_projection");
    pass->eye_ = glGetUniformLocation(s, "u_eye");
    pass->sun_ = glGetUniformLocation(s, "u_sun");
    pass->ambient_ = glGetUniformLocation(s, "u_ambient");
    pass->ribbon_view_projection_ = glGetUniformLocation(pass->ribbon_.get(), "u_view_projection");

    pass->instances_ = Buffer(new_buffer());
    // The index is the shape's enum value, which is how draw finds the mesh of a run.
    for (int i = 0; i < shape_count; ++i) {
        ShapeMesh& mesh = pass->shapes_[static_cast<std::size_t>(i)];
        const std::vector<Vec3> triangles = unit_mesh(static_cast<Renderer::Shape>(i));
        mesh.count = static_cast<int>(triangles.size());
        mesh.array = VertexArray(new_vertex_array());
        mesh.vertices = Buffer(new_buffer());
        glBindVertexArray(mesh.array.get());
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(Vec3)),
                     triangles.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        // Attribute 0 keeps the mesh buffer it was set up with; the attributes that follow read
        // from the instance buffer shared by the shapes.
        glBindBuffer(GL_ARRAY_BUFFER, pass->instances_.get());
        for (GLuint a = 1; a <= 4; ++a) {
            glEnableVertexAttribArray(a);
            // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
            glVertexAttribDivisor(a, 1);
        }
        point_instances_at(0);
    }
    pass->ribbon_array_ = VertexArray(new_vertex_array());
    pass->ribbon_vertices_ = Buffer(new_buffer());
    glBindVertexArray(pass->ribbon_array_.get());
    glBindBuffer(GL_ARRAY_BUFFER, pass->ribbon_vertices_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<const void*>(offsetof(RibbonVertex, colour)));
    glBindVertexArray(0);
    // The GL calls above return no status, so a failure among them shows up only here.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "the world's buffers cannot be made (GL error " + std::to_string(e) + ")";
        return nullptr;
    }
    return pass;
}

// The contents must have a camera, as it is dereferenced without a test. The viewport itself is
// not set here.
void WorldPass::draw(const SceneContents& contents, int width, int height) {
    const Camera& camera = *contents.camera;
    const Vec3 eye = camera.object().transform().position();
    const Mat4 view_projection = view_projection_of(camera, width, height);

    glClearColor(sky_colour.r, sky_colour.g, sky_colour.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Ribbons turn with the eye and planes are seen from both sides, so no winding can be taken as
    // the back.
    glDisable(GL_CULL_FACE);

    build_world_batches(contents.renderers, eye, batches_,
                        contents.sight ? &*contents.sight : nullptr);
    upload(instances_.get(), batches_.instances, instance_capacity_);
    glUseProgram(shaded_.get());
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, view_projection.m);
    glUniform3f(eye_, eye.x, eye.y, eye.z);
    const Vec3 sun = towards_sun();
    glUniform3f(sun_, sun.x, sun.y, sun.z);
    glUniform1f(ambient_, ambient_light);

    auto draw_runs = [&](bool translucent) {
        for (const InstanceRun& run : batches_.runs) {
            if (run.translucent != translucent) continue;
            const ShapeMesh& mesh = shapes_[static_cast<std::size_t>(run.shape)];
            glBindVertexArray(mesh.array.get());
            // Binding a vertex array does not bring back GL_ARRAY_BUFFER, and point_instances_at
            // depends on it, so the instance buffer is bound again for each run.
            glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
            point_instances_at(run.first);
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, run.count);
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    draw_runs(false);

    // Lines over the opaque world, blended by their material's alpha.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.4 over
    // 1 gives 0.4 + 0.6 = 1, where the colour factors would give 0.76.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ribbons_.clear();
    for (const LineRenderer* line : contents.lines)
        build_ribbon(*line, eye, ribbons_);
    for (const FloorRing* ring : contents.rings)
        build_floor_ring(*ring, ribbons_);
    // Depth writing is still on for this draw, so a ribbon also hides translucent shapes behind
    // it.
    if (!ribbons_.empty()) {
        upload(ribbon_vertices_.get(), ribbons_, ribbon_capacity_);
        glUseProgram(ribbon_.get());
        glUniformMatrix4fv(ribbon_view_projection_, 1, GL_FALSE, view_projection.m);
        glBindVertexArray(ribbon_array_.get());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ribbons_.size()));
        // The translucent runs need the shaded program again; its uniforms are kept with it and
        // need no second upload.
        glUseProgram(shaded_.get());
    }

    // Translucent shapes last, far to near, without hiding one another.
    glDepthMask(GL_FALSE);
    // The depth test stays on, so opaque shapes in front still hide these.
    draw_runs(true);
    // glClear obeys the depth mask, so leaving it off would keep the next frame's depth clear from
    // working. Blending and the depth test are still enabled on return.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace host::render
