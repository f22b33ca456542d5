/*
 * Describes the car key to the drop zone base in one row, whose counter pointer refers to this
 * object's own field.
 */
#include "chores/KidWashroomFloor.hpp"

std::vector<DropZone::Wanted> KidWashroomFloor::wanted() {
    return {{"CarKey", &OnMaxCarKey, MaxCarKey, &CarKeyCount}};
}

void KidWashroomFloor::describe(host::TypeBuilder<KidWashroomFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxCarKey", &KidWashroomFloor::OnMaxCarKey);
    t.field("CarKeyCount", &KidWashroomFloor::CarKeyCount);
}
