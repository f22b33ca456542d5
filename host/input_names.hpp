#pragma once
// The names of the virtual axes and keys that the game, its packages and the window agree on.
// Level data, scenarios and recordings spell them too, so they are written once, here: a reader
// and a writer that spelled one differently would each go on working while the player stood still.
#include <string_view>

namespace host::input_names {

/// Walks sideways (the character) or steers (the vehicle), in [-1, 1], right positive.
inline constexpr std::string_view horizontal = "Horizontal";
/// Walks forwards (the character) or works the throttle (the vehicle), forwards positive.
inline constexpr std::string_view vertical = "Vertical";
/// Turns the camera rig around the player (yaw).
inline constexpr std::string_view camera_horizontal = "Horizontal_Camera";
/// Tilts the camera rig (pitch).
inline constexpr std::string_view camera_vertical = "Vertical_Camera";
/// The back key of the phone; Escape on a desktop.
inline constexpr std::string_view back_key = "Escape";

}  // namespace host::input_names
