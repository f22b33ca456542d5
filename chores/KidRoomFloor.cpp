/*
 * Hands the drop zone base a single row that links the car key to its event, limit and counter.
 */
#include "chores/KidRoomFloor.hpp"

std::vector<DropZone::Wanted> KidRoomFloor::wanted() {
    return {{"CarKey", &OnMaxCarKey, MaxCarKey, &CarKeyCount}};
}

void KidRoomFloor::describe(host::TypeBuilder<KidRoomFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxCarKey", &KidRoomFloor::OnMaxCarKey);
    t.field("CarKeyCount", &KidRoomFloor::CarKeyCount);
}
