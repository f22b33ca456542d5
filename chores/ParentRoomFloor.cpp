/*
 * Gives the DropZone base one row to count by: "Headphone" with its event, its maximum of 1 and a
 * pointer to this object's counter.
 */
#include "chores/ParentRoomFloor.hpp"

std::vector<DropZone::Wanted> ParentRoomFloor::wanted() {
    return {{"Headphone", &OnMaxHeadphone, MaxHeadphone, &HeadphoneCount}};
}

void ParentRoomFloor::describe(host::TypeBuilder<ParentRoomFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxHeadphone", &ParentRoomFloor::OnMaxHeadphone);
    t.field("HeadphoneCount", &ParentRoomFloor::HeadphoneCount);
}
