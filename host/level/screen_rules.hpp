#pragma once
// What a player would trip over on one screen, laid out at the reference size:
// - a button whose tap point lies under another widget: the cover shows part of the button (seen
//   and not pressable), or hides it whole without a pressable button of its own (a dead end).
//   A screen-wide wait screen (its cover shows progress: a filled picture) is left alone, and so
//   is a screen-wide bare shade hiding buttons whole (no text, no button: a fade, a dimmer): the
//   game lifts both by itself;
// - a text that does not fit its rectangle at its font size (too many lines, too wide, a word
//   broken between its letters);
// - two texts, or a text and a button that is not its own, whose rectangles overlap.
// The numbers are canvas units (window pixels over the layout's scale), rounded.
#include <string>
#include <vector>

#include "host/render/widget_layout.hpp"

namespace host {

class Object;

namespace render {
class TextLayout;
}

/// One fault of a screen: the object it is reported on and what is wrong.
struct ScreenFinding {
    const Object* object = nullptr;
    std::string message;
};

/// Buttons that cannot be pressed where a player would tap them.
void find_covered_buttons(const std::vector<render::Widget>& widgets,
                          std::vector<ScreenFinding>& out);

/// Texts that stand out of their rectangles, measured with layout (the font the window draws
/// with); the same wrapping and font size as the window's.
void find_texts_out_of_bounds(const std::vector<render::Widget>& widgets,
                              render::TextLayout& layout, std::vector<ScreenFinding>& out);

/// Texts over texts or over buttons they are not part of. A text inside another text's widget
/// is compared by where their letters are drawn (measured with layout; left out without one).
void find_overlapping_texts(const std::vector<render::Widget>& widgets, render::TextLayout* layout,
                            std::vector<ScreenFinding>& out);

}  // namespace host
