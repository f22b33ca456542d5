#pragma once
// A scenario's click on a button named by path, pressed as a player's pointer would press it: at
// the centre of the button's widget, through the same hit test the window uses, so a button that
// a panel covers cannot be clicked by a scenario either.
#include <optional>
#include <string>

#include "host/runtime.hpp"

namespace app {

/// Clicks the first Button of the object at path. nullopt when the click was made (or ignored by
/// a button not interactable, not active or not enabled, which the log says); otherwise why not:
/// no such object, no Button, not on the screen, or the widget that takes the press instead.
[[nodiscard]] std::optional<std::string> click_by_name(host::Runtime& rt, const std::string& path);

}  // namespace app
