#pragma once
// Shader programs and the GL objects the passes own, each released with its owner.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace host::render {

/// Links a program from the bodies of a vertex and a fragment shader: they are written once for
/// GLSL 3.30 core and GLSL ES 3.00 alike, and get the version line here. 0, with the driver's
/// words in error, when either does not compile or they do not link.
GLuint link_program(const char* name, const char* vertex_body, const char* fragment_body,
                    std::string& error);

/// A program, buffer, vertex array or texture name that is deleted with it.
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    GlName(GlName&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlName& operator=(GlName&& o) noexcept {
        if (this != &o) {
            if (id_) Delete(id_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    ~GlName() {
        if (id_) Delete(id_);
    }
    [[nodiscard]] GLuint get() const { return id_; }

private:
    GLuint id_ = 0;
};

void delete_program(GLuint id);
void delete_buffer(GLuint id);
void delete_vertex_array(GLuint id);
void delete_texture(GLuint id);
GLuint new_buffer();
GLuint new_vertex_array();
GLuint new_texture();

using Program = GlName<delete_program>;
using Buffer = GlName<delete_buffer>;
using VertexArray = GlName<delete_vertex_array>;
using Texture = GlName<delete_texture>;

/// Uploads data into the array buffer, growing it (never shrinking) when it has no room: what a
/// pass rebuilds every frame reuses the same storage.
template <class T>
void upload(GLuint buffer, const std::vector<T>& data, std::size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t bytes = data.size() * sizeof(T);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

}  // namespace host::render
