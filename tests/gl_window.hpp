/*
 * The constructor brings up SDL, the window, the context and the framebuffer in that order, and
 * the first step that fails stores its reason and returns, so ready() turns true only after the
 * completeness check. The destructor takes down as much as was reached, in reverse. The context
 * stays current and the framebuffer stays bound after construction, so a caller's draws land in
 * the renderbuffers and pixel() reads them back, as long as neither binding is changed. Ask
 * ready() before any GL call.
 */
#pragma once
// A hidden SDL window with an OpenGL 3.3 core context, drawing into a framebuffer of its own of a
// fixed size (a hidden window's own pixels need not exist), for the drawing's tests and
// benchmark. Without a display it says why and makes nothing.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

namespace host_test {

class GlWindow {
public:
    GlWindow(int width, int height) : width_(width), height_(height) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            why_ = "no display (run under xvfb-run)";
            return;
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("SDL cannot start its video: ") + SDL_GetError();
            return;
        }
        sdl_ = true;
        // The attributes must be set before the window is created, since SDL picks the window's
        // pixel format from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            why_ = std::string("no window: ") + SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            why_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return;
        }
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(2, renderbuffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  renderbuffers_[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            why_ = "the framebuffer is incomplete";
            return;
        }
        ready_ = true;
    }
    ~GlWindow() {
        // The GL names belong to the context, so they go first, while it is still current. Names
        // still at 0 are ignored by the delete calls.
        if (context_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(2, renderbuffers_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
    }
    // A copy would delete the same window and context a second time.
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    /// Why it is not ready.
    [[nodiscard]] const std::string& why() const { return why_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    struct Pixel {
        int r, g, b;
    };
    /// The pixel at (x, y) from the upper-left corner, as the window shows it.
    [[nodiscard]] Pixel pixel(int x, int y) const {
        unsigned char p[4] = {};
        // GL counts rows from the bottom, so with a height of 100, y = 0 reads row 99. The range
        // of x and y is not checked.
        glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

private:
    int width_, height_;
    std::string why_;
    bool sdl_ = false, ready_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint framebuffer_ = 0, renderbuffers_[2] = {};
};

}  // namespace host_test
