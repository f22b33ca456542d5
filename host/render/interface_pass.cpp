/*
 * Turns vertices in window pixels into blended triangles through one program, whose mode uniform
 * picks glyph coverage, a sprite or a greyed sprite. create comes first: it links the program,
 * reserves the glyph atlas's texture and records the vertex layout. draw then sends the changed
 * atlas rows, uploads the vertices and walks the runs, setting mode and blending for those it
 * draws. Sprite textures come from picture_texture, which remembers successes and failures alike
 * by picture number and leaves the reasons in errors_ for the caller to take.
 */
#include "host/render/interface_pass.hpp"

#include <algorithm>
#include <cstddef>

namespace host::render {

namespace {

// Window pixels with y down become clip space with y up: in an 800 x 600 window the point (200,
// 150) lands at (-0.5, 0.5).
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
// In mode 2 an opaque red (1, 0, 0, 1) is first pulled halfway to its grey, (0.67, 0.17, 0.17),
// then squeezed to (0.63, 0.23, 0.23) and faded to (0.38, 0.14, 0.14) with alpha 0.6. The lift of
// 0.1 is multiplied by the alpha so that a fully transparent texel stays at zero and adds no haze
// when blended.
constexpr const char* ui_fragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_atlas;
uniform sampler2D u_picture;
uniform int u_mode;
out vec4 o_colour;
void main() {
    // A sprite's picture comes premultiplied by its alpha, and leaves so (blended as such); the
    // glyphs' coverage is an alpha of the vertex colour.
    if (u_mode >= 1) {
        vec4 t = texture(u_picture, v_uv);
        if (u_mode == 2) {
            // Greyed, as a control that cannot be used: half its saturation gone, fainter.
            float grey = (t.r + t.g + t.b) / 3.0;
            // (The picture is premultiplied: so is the result, its fainter alpha in its colour.)
            t = vec4(((t.rgb + (vec3(grey) - t.rgb) * 0.5) * 0.8 + 0.1 * t.a) * 0.6, t.a * 0.6);
        }
        o_colour = vec4(t.rgb * v_colour.rgb * v_colour.a, t.a * v_colour.a);
    } else {
        o_colour = vec4(v_colour.rgb, v_colour.a * texture(u_atlas, v_uv).r);
    }
}
)";

}  // namespace

std::unique_ptr<InterfacePass> InterfacePass::create(GlyphAtlas& atlas,
                                                     const art::SpriteAtlases* pictures,
                                                     std::string& error) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<InterfacePass> pass(new InterfacePass(atlas, pictures));
    pass->program_ = Program(link_program("interface", ui_vertex, ui_fragment, error));
    if (!pass->program_.get()) return nullptr;
    pass->screen_ = glGetUniformLocation(pass->program_.get(), "u_screen");
    pass->atlas_sampler_ = glGetUniformLocation(pass->program_.get(), "u_atlas");
    pass->picture_sampler_ = glGetUniformLocation(pass->program_.get(), "u_picture");
    pass->mode_ = glGetUniformLocation(pass->program_.get(), "u_mode");

    pass->texture_ = Texture(new_texture());
    glBindTexture(GL_TEXTURE_2D, pass->texture_.get());
    // GL's default minifying filter expects mipmaps, and this texture has only level 0: without a
    // filter set here it would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // This only reserves storage, with undefined contents; the texels arrive in draw, from the
    // rows the atlas reports as changed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::size, GlyphAtlas::size, 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);

    pass->array_ = VertexArray(new_vertex_array());
    pass->vertices_ = Buffer(new_buffer());
    glBindVertexArray(pass->array_.get());
    // The buffer must be bound before the attribute pointers are set, since each pointer remembers
    // the buffer bound at that moment. The vertex array keeps that link, so draw has only to bind
    // the array.
    glBindBuffer(GL_ARRAY_BUFFER, pass->vertices_.get());
    glEnableVertexAttribArray(0);
    // The null offset reads the position from the very start of a UiVertex, so its two floats must
    // stay first in the struct.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, colour)));
    glBindVertexArray(0);
    // GL holds an error until it is asked for, so one check after the whole setup is enough to
    // refuse the pass.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "the interface's texture and buffers cannot be made (GL error " +
                std::to_string(e) + ")";
        return nullptr;
    }
    return pass;
}

void InterfacePass::draw(const std::vector<UiVertex>& vertices, int width, int height) {
    // One run from vertex 0 with a negative picture, which the other draw takes as glyphs up to
    // the last vertex. It is static so that the list is not built again at each call.
    static const std::vector<UiRun> glyphs_only{UiRun{0, -1}};
    draw(vertices, glyphs_only, width, height);
}

GLuint InterfacePass::picture_texture(int picture) {
    if (auto it = pictures_by_id_.find(picture); it != pictures_by_id_.end())
        return it->second.get();
    // The entry is made before anything can fail. A failure leaves it empty, so later calls find
    // it above and neither decode nor report the same picture again. References into a std::map
    // stay valid when others are inserted.
    Texture& t = pictures_by_id_[picture];
    if (!pictures_ || picture < 0 || picture / 2 >= static_cast<int>(pictures_->sheets().size()))
        return 0;
    Picture p;
    std::string error;
    // A picture number packs two values: 5 means sheet 5 / 2 = 2 and its picture 5 % 2 = 1. The
    // range check above also keeps negative numbers from reaching this division.
    if (!pictures_->decode(picture / 2, picture % 2, p, error)) {
        errors_.push_back(error + ": its sprites are drawn as placeholders' colours");
        return 0;
    }
    t = Texture(new_texture());
    glBindTexture(GL_TEXTURE_2D, t.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGBA rows are a multiple of 4 bytes at any width. The value is set here because draw changes
    // it to 1 for the glyph rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 p.rgba.data());
    // Mipmaps: a picture drawn well under its size (a shop item in a small slot) stays smooth.
    glGenerateMipmap(GL_TEXTURE_2D);
    // A full mipmap chain adds about a third to the base level (1/4 + 1/16 + ...): a 1024 x 1024
    // picture of 4194304 bytes counts as 5592405.
    picture_bytes_ += p.rgba.size() * 4 / 3;
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        errors_.push_back("the " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                          " atlas picture cannot be uploaded (GL error " + std::to_string(e) + ")");
        t = Texture();
        return 0;
    }
    return t.get();
}

void InterfacePass::draw(const std::vector<UiVertex>& vertices, const std::vector<UiRun>& runs,
                         int width, int height) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    // This comes before the check for no vertices, so a frame that draws nothing still brings the
    // texture up to date with the rows it has taken. The range is half open: first 8 and last 20
    // send 12 rows.
    if (const auto rows = atlas_.take_dirty_rows(); rows.last > rows.first) {
        // Rows of one byte a texel are packed tightly; the default alignment of 4 would skew them
        // at a width that is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(
            GL_TEXTURE_2D, 0, 0, rows.first, GlyphAtlas::size, rows.last - rows.first, GL_RED,
            GL_UNSIGNED_BYTE,
            atlas_.pixels().data() + static_cast<std::ptrdiff_t>(rows.first) * GlyphAtlas::size);
    }
    if (vertices.empty()) return;

    upload(vertices_.get(), vertices, capacity_);

    // The interface lies over the frame in the order of its vertices, whatever their winding.
    // These states are not put back afterwards, so whatever draws next must set its own.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(program_.get());
    // The vertex shader divides by these, so a window of no size counts as 1 pixel.
    glUniform2f(screen_, static_cast<float>(std::max(width, 1)),
                static_cast<float>(std::max(height, 1)));
    glUniform1i(atlas_sampler_, 0);
    glUniform1i(picture_sampler_, 1);
    glBindVertexArray(array_.get());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::size_t first = std::min(runs[i].first, vertices.size());
        // A run has no length of its own: it ends where the next one starts, the last at the end
        // of the vertices. Runs starting at 0, 6 and 18 over 24 vertices draw 6, 12 and 6. Starts
        // past the end are cut to it, and empty runs are skipped.
        const std::size_t end =
            i + 1 < runs.size() ? std::min(runs[i + 1].first, vertices.size()) : vertices.size();
        if (end <= first) continue;
        if (runs[i].picture < 0) {
            glUniform1i(mode_, 0);
            // Glyph colours are not multiplied by their alpha, so the blending does it; the
            // sprites below already are, and doing it twice would darken their edges.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        } else {
            const GLuint t = picture_texture(runs[i].picture);
            if (!t) continue;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, t);
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(mode_, runs[i].greyed ? 2 : 1);
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
    }
    glBindVertexArray(0);
}

}  // namespace host::render
