/*
 * Draws the gui pass's labels and records who drew them. A label is accepted only between
 * begin_pass() and end_pass(), once drawing() has named a component.
 */
#include "host/gui/gui.hpp"

#include <array>

#include "host/component.hpp"
#include "host/log.hpp"
#include "host/object.hpp"
#include "host/quote.hpp"

namespace host {

std::string_view anchor_name(TextAnchor a) {
    // Indexed by the enum's value, so the order must match TextAnchor.
    static constexpr std::array<std::string_view, 9> names = {
        "upper_left",   "upper_center", "upper_right",  "middle_left", "middle_center",
        "middle_right", "lower_left",   "lower_center", "lower_right"};
    const auto i = static_cast<std::size_t>(a);
    return i < names.size() ? names[i] : "upper_left";
}

bool Gui::label(Rect rect, std::string text, const LabelStyle& style) {
    if (!in_pass_ || !by_) {
        platform_.log->error("label " + host::quoted(text) +
                             " is not drawn: labels are drawn from on_gui, in the gui pass");
        return false;
    }
    DrawnLabel d{{rect, style.alignment, style.font_size, style.color, std::move(text)},
                 Ref<Component>(by_)};
    // The screen gets the label before the move below empties `d`.
    platform_.screen->draw_label(d.label);
    drawn_.push_back(std::move(d));
    return true;
}

}  // namespace host
