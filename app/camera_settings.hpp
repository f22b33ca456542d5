#pragma once
// The player's camera settings for `chores play`, from the configuration beside the build list
// (config.json): how far a drag turns the camera, and whether down looks up.
//
//   camera_degrees_per_pixel   degrees one pixel of a mouse or finger drag turns it (0.3)
//   camera_invert_vertical     "true": dragging or tilting down looks up ("false")
#include <ostream>
#include <string>

#include "host/runtime.hpp"
#include "host/window/input_mapping.hpp"

namespace app {

/// Largest degrees per pixel taken: past it a one-pixel twitch would turn the view about.
inline constexpr double max_camera_degrees_per_pixel = 10;

/// Reads the settings onto mapping; each problem goes to err as "FILE: settings: KEY: why" and
/// leaves that setting as it was. False when there was one.
bool camera_settings_from(const host::Runtime& rt, const std::string& build_list,
                          host::window::MappingSettings& mapping, std::ostream& err);

}  // namespace app
