/*
 * Describes one wanted item to the DropZone base; the row points into this component, so event and
 * count live here, not in the base.
 */
#include "chores/ParentWashroomFloor.hpp"

std::vector<DropZone::Wanted> ParentWashroomFloor::wanted() {
    return {{"Headphone", &OnMaxHeadphone, MaxHeadphone, &HeadphoneCount}};
}

void ParentWashroomFloor::describe(host::TypeBuilder<ParentWashroomFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxHeadphone", &ParentWashroomFloor::OnMaxHeadphone);
    t.field("HeadphoneCount", &ParentWashroomFloor::HeadphoneCount);
}
