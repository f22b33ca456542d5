#pragma once
// The interface of one drawn frame as data: each widget where it landed in the window, what it
// says and how far its writing reaches, and what a pointer at each control's centre would press.
// A screenshot's sidecar carries it, so that a script can find a control by its label and press
// it where it is drawn, and a check can tell a control covered by another or writing that spills
// out of its box, all from the same layout the drawing and the hit test use.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "host/math.hpp"
#include "host/render/widget_layout.hpp"
#include "nlohmann/json.hpp"

namespace host::render {

/// Where the glyphs of text drawn at pixel_size in box land; nullopt when none would be drawn.
using TextInk =
    std::function<std::optional<Rect>(std::string_view text, int pixel_size, const Rect& box)>;

/// The widgets in drawing order, each an object of:
/// - `path`: the object's path; `rect`: [x, y, w, h] in window pixels from the upper-left corner;
/// - `parent`: the nearest widget ancestor's place in the list (-1 for a canvas);
/// - `catches`: whether a pointer on it stops there;
/// - `button`: whether it is a control (a Button, a press control or a joystick's ring), and
///   then `control` (`button`, `press`, `joystick`), `interactable`, and `hit`: the path of what
///   the pointer's hit test gives at its centre (null for nothing), and `under`, the path of the
///   widget there that takes the press when that is not the control itself;
/// - `text`, when it draws one: its string, `font_px`, and `extent` [x, y, w, h], the rectangle
///   its glyphs cover (null when no glyph is drawn).
[[nodiscard]] nlohmann::ordered_json drawn_widgets_json(const std::vector<Widget>& widgets,
                                                        const TextInk& ink);

}  // namespace host::render
