#pragma once
// The spot where the player throws paint: it notices the player only while the brush is in the
// right hand.
#include <string_view>

#include "chores/TaskSpot.hpp"

class ThrowPaintHandler : public TaskSpot {
public:
    /// The Name of the tool the player must hold.
    static constexpr std::string_view tool = "PaintBrush";

    ThrowPaintHandler() : TaskSpot(tool) {}

    static void describe(host::TypeBuilder<ThrowPaintHandler>& t);
};
