#pragma once
// The colours the drawing shows: a renderer's from its materials, a placeholder picture's from
// its sprite's name, and a control's pressed or unavailable look.
#include <span>
#include <string_view>

#include "host/assets.hpp"
#include "host/math.hpp"

namespace host::render {

/// What a renderer without any material is drawn in.
inline constexpr Color no_material_colour{0.8f, 0.8f, 0.8f, 1};

/// The first material is the body; each later one is laid over it by its own alpha (the glow a
/// highlight adds pulses that way). Channels are kept in [0, 1], and a channel that is not a
/// number counts as 0. Missing materials are passed over; none at all: no_material_colour.
[[nodiscard]] Color composite_materials(std::span<Material* const> materials);

/// Every channel in [0, 1] (not a number: 0).
[[nodiscard]] Color clamped(Color c);

/// A colour of its own for each sprite name, mid-bright and saturated enough for white or black
/// writing on it to read: the same name always gives the same colour.
[[nodiscard]] Color placeholder_colour(std::string_view sprite_name);

/// Black or white, whichever reads better on c.
[[nodiscard]] Color writing_colour_on(Color c);

/// A control held down: darker.
[[nodiscard]] Color pressed(Color c);
/// A control that cannot be used: grey, half its saturation gone, and fainter.
[[nodiscard]] Color greyed(Color c);

/// The channels multiplied (a tint).
[[nodiscard]] Color tinted(Color a, Color b);

}  // namespace host::render
