/*
 * Relies on TaskSpot for its behaviour and describes no fields of its own.
 */
#include "chores/UnplugWireHandler.hpp"

void UnplugWireHandler::describe(host::TypeBuilder<UnplugWireHandler>& t) {
    t.base<TaskSpot>();
}
