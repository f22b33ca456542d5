/*
 * Compiles and links shader programs, and makes and deletes single GL names. link_program builds
 * the vertex stage, then the fragment stage, then the program; a step that fails deletes what was
 * made before it, puts a message in error and returns 0, so the caller has nothing to release. The
 * small functions below it give GlName its deleters and the passes their fresh names. Everything
 * here calls GL and needs a current context.
 */
#include "host/render/gl_program.hpp"

#include <vector>

namespace host::render {

namespace {

constexpr const char* version_line = "#version 330 core\n";

std::string info_log(GLuint id, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null, so a length of 1 is an empty log and 0 is none at all.
    if (length <= 1) return "no reason given";
    std::vector<char> text(static_cast<std::size_t>(length));
    if (program)
        glGetProgramInfoLog(id, length, nullptr, text.data());
    else
        glGetShaderInfoLog(id, length, nullptr, text.data());
    std::string out(text.data());
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

GLuint compile(GLenum kind, const char* body, const std::string& what, std::string& error) {
    GLuint id = glCreateShader(kind);
    if (!id) {
        error = what + ": the driver made no shader (is a GL context current?)";
        return 0;
    }
    // The version directive has to come before any other code, so its string goes first. GL joins
    // the two, and the null lengths mean that both end at their null.
    const char* parts[] = {version_line, body};
    glShaderSource(id, 2, parts, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = what + " does not compile: " + info_log(id, false);
        glDeleteShader(id);
        return 0;
    }
    return id;
}

}  // namespace

GLuint link_program(const char* name, const char* vertex_body, const char* fragment_body,
                    std::string& error) {
    const std::string what = std::string("the ") + name + " shader";
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_body, what + "'s vertex stage", error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_body, what + "'s fragment stage", error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and lives until the program goes, so
    // deleting the program is enough from now on.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = what + " does not link: " + info_log(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void delete_program(GLuint id) {
    glDeleteProgram(id);
}
void delete_buffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
void delete_vertex_array(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
void delete_texture(GLuint id) {
    glDeleteTextures(1, &id);
}
GLuint new_buffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}
GLuint new_vertex_array() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
}
GLuint new_texture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

}  // namespace host::render
