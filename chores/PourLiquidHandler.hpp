#pragma once
// The spot where the player pours from the water glass: it notices the player only while the
// glass is in the right hand.
#include <string_view>

#include "chores/TaskSpot.hpp"

class PourLiquidHandler : public TaskSpot {
public:
    /// The Name of the tool the player must hold.
    static constexpr std::string_view tool = "WaterGlass";

    PourLiquidHandler() : TaskSpot(tool) {}

    static void describe(host::TypeBuilder<PourLiquidHandler>& t);
};
