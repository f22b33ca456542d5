/*
 * Supplies DropZone with the two kinds this floor takes, each tied to its own event, target and
 * counter; the base class does the detecting, counting and firing.
 */
#include "chores/BabyRoomFloor.hpp"

std::vector<DropZone::Wanted> BabyRoomFloor::wanted() {
    return {{"CarKey", &OnMaxCarKey, MaxCarKey, &CarKeyCount},
            {"Headphone", &OnMaxHeadphone, MaxHeadphone, &HeadphoneCount}};
}

void BabyRoomFloor::describe(host::TypeBuilder<BabyRoomFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxCarKey", &BabyRoomFloor::OnMaxCarKey);
    t.field("CarKeyCount", &BabyRoomFloor::CarKeyCount);
    t.field("OnMaxHeadphone", &BabyRoomFloor::OnMaxHeadphone);
    t.field("HeadphoneCount", &BabyRoomFloor::HeadphoneCount);
}
