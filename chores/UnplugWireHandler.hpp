#pragma once
// The spot where the player unplugs the wires: it notices the player whatever it holds.
#include "chores/TaskSpot.hpp"

class UnplugWireHandler : public TaskSpot {
public:
    UnplugWireHandler() : TaskSpot({}) {}

    static void describe(host::TypeBuilder<UnplugWireHandler>& t);
};
