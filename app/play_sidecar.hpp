#pragma once
// Beside each screenshot `chores play` writes what that frame drew as data: a JSON file of the
// same name (`chores-screenshot-3.json` beside `chores-screenshot-3.png`) with the window's size,
// the scene, the player's place and heading, and the interface's widgets as laid out (see
// host/render/drawn_widgets_json.hpp). A script driving the window reads it to find the controls
// where they are drawn; a check reads it to find controls covered and writing out of its box.
#include <string>

#include "host/render/frame_drawer.hpp"
#include "host/runtime.hpp"
#include "nlohmann/json.hpp"

namespace app {

/// The sidecar's file for a screenshot's: its extension replaced by `.json`.
[[nodiscard]] std::string sidecar_file_of(const std::string& png_file);

/// What the drawer's last frame, width x height pixels, showed of rt. `screenshot` names the
/// picture it belongs to (its file name only).
[[nodiscard]] nlohmann::ordered_json frame_sidecar(host::Runtime& rt,
                                                   host::render::FrameDrawer& drawer, int width,
                                                   int height, const std::string& screenshot);

/// Writes the sidecar beside png_file, as a screenshot is written: through a part file, never
/// over anything but a regular file. False with the reason in why.
bool write_frame_sidecar(const std::string& png_file, const nlohmann::ordered_json& sidecar,
                         std::string& why);

}  // namespace app
