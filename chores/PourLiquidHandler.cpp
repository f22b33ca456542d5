/*
 * Adds nothing to TaskSpot but its own type description, taken over from the base.
 */
#include "chores/PourLiquidHandler.hpp"

void PourLiquidHandler::describe(host::TypeBuilder<PourLiquidHandler>& t) {
    t.base<TaskSpot>();
}
