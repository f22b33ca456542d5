/*
 * Takes its whole description from TaskSpot; the tool is set in the constructor.
 */
#include "chores/ThrowPaintHandler.hpp"

void ThrowPaintHandler::describe(host::TypeBuilder<ThrowPaintHandler>& t) {
    t.base<TaskSpot>();
}
