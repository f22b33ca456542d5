// A stand-in until the drawing lands: it clears the frame.
#include "host/render/frame_drawer.hpp"

#include <epoxy/gl.h>

namespace host::render {

namespace {
class ClearingDrawer final : public FrameDrawer {
public:
    void draw(Runtime&, int width, int height, const FrameInput&) override {
        glViewport(0, 0, width, height);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};
}  // namespace

std::unique_ptr<FrameDrawer> FrameDrawer::create(const std::string&, std::string&) {
    return std::make_unique<ClearingDrawer>();
}

bool save_screenshot(const std::string&, int, int, std::string& error) {
    error = "screenshots are not made yet";
    return false;
}

}  // namespace host::render
