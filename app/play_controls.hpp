#pragma once
// The interface's controls as the input mapping sees them: laid out in the window as the drawing
// lays them out, found by pointer or by path.
#include <optional>
#include <string_view>

#include "host/runtime.hpp"
#include "host/window/input_mapping.hpp"

namespace app {

/// The HUD's controls the gamepad's buttons work, by their object paths in the game's scenes.
namespace hud {
inline constexpr std::string_view action = "Canvas/HUD/Controls/Action";
inline constexpr std::string_view drop = "Canvas/HUD/Controls/Drop/Press";
inline constexpr std::string_view throw_ = "Canvas/HUD/Controls/Throw";
inline constexpr std::string_view jump = "Canvas/HUD/Controls/Jump";
}  // namespace hud

/// How the window maps this game's devices: the face buttons work the HUD's action, drop, throw
/// and jump controls (south, east, west, north).
[[nodiscard]] host::window::MappingSettings play_mapping_settings();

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
