#pragma once
// The interface's controls as the input mapping sees them: laid out in the window as the drawing
// lays them out, found by pointer or by path.
#include <optional>
#include <string_view>

#include "host/runtime.hpp"
#include "host/window/input_mapping.hpp"

namespace app {

class PlayControls final : public host::window::Controls {
public:
    /// The runtime outlives it.
    PlayControls(host::Runtime& rt, int width, int height)
        : rt_(rt), width_(width), height_(height) {}

    /// The window's drawable is this size now.
    void resize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    std::optional<host::window::Control> at(float x, float y) override;
    std::optional<host::window::Control> named(std::string_view path) override;

private:
    host::Runtime& rt_;
    int width_, height_;
};

}  // namespace app
