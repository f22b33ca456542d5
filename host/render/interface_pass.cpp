/*
 * Owns the GL side of the interface: one program, the atlas texture, and a vertex array with its
 * buffer. create() makes them all once and fixes the vertex layout; draw() then brings the texture
 * up to date, uploads the vertices and issues a single draw call. The atlas is held by reference
 * and must outlive the pass, and both calls need the GL context current.
 */
#include "host/render/interface_pass.hpp"

#include <algorithm>
#include <cstddef>

namespace host::render {

namespace {

// Window pixels become clip coordinates with y turned over, as GL's y runs up. In a window 800
// wide, x 200 gives 200 / 800 * 2 - 1 = -0.5, and y 0 gives 1, the top edge.
constexpr const char* ui_vertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0,
                       0.0, 1.0);
}
)";
// GLSL ES has no default float precision in fragment shaders, so the precision line is required
// there; desktop GLSL accepts it without effect. The atlas's single channel scales only the alpha.
constexpr const char* ui_fragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_atlas;
out vec4 o_colour;
void main() { o_colour = vec4(v_colour.rgb, v_colour.a * texture(u_atlas, v_uv).r); }
)";

}  // namespace

std::unique_ptr<InterfacePass> InterfacePass::create(GlyphAtlas& atlas, std::string& error) {
    std::unique_ptr<InterfacePass> pass(new InterfacePass(atlas));
    pass->program_ = Program(link_program("interface", ui_vertex, ui_fragment, error));
    if (!pass->program_.get()) return nullptr;
    pass->screen_ = glGetUniformLocation(pass->program_.get(), "u_screen");
    pass->atlas_sampler_ = glGetUniformLocation(pass->program_.get(), "u_atlas");

    pass->texture_ = Texture(new_texture());
    glBindTexture(GL_TEXTURE_2D, pass->texture_.get());
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete, so the filter has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // This only reserves storage; the pixels arrive in draw() as rows the atlas reports changed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::size, GlyphAtlas::size, 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);

    pass->array_ = VertexArray(new_vertex_array());
    pass->vertices_ = Buffer(new_buffer());
    glBindVertexArray(pass->array_.get());
    // The attribute calls below record the buffer bound at that moment in the vertex array, so it
    // must be bound before them. draw() then needs only the array.
    glBindBuffer(GL_ARRAY_BUFFER, pass->vertices_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, colour)));
    glBindVertexArray(0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "the interface's texture and buffers cannot be made (GL error " +
                std::to_string(e) + ")";
        return nullptr;
    }
    return pass;
}

void InterfacePass::draw(const std::vector<UiVertex>& vertices, int width, int height) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    // Taking the rows also clears them in the atlas, so they are uploaded at once, even in a frame
    // that has nothing to draw.
    if (const auto rows = atlas_.take_dirty_rows(); rows.last > rows.first) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(
            GL_TEXTURE_2D, 0, 0, rows.first, GlyphAtlas::size, rows.last - rows.first, GL_RED,
            GL_UNSIGNED_BYTE,
            atlas_.pixels().data() + static_cast<std::ptrdiff_t>(rows.first) * GlyphAtlas::size);
    }
    if (vertices.empty()) return;

    upload(vertices_.get(), vertices, capacity_);

    // These states are not restored afterwards, so whatever draws next has to set its own.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that it is not multiplied by itself: 0.5 over an empty
    // target stays 0.5 instead of becoming 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.get());
    // At least 1, as the shader divides by both.
    glUniform2f(screen_, static_cast<float>(std::max(width, 1)),
                static_cast<float>(std::max(height, 1)));
    glUniform1i(atlas_sampler_, 0);
    glBindVertexArray(array_.get());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

}  // namespace host::render
