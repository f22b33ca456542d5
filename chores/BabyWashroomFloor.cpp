/*
 * Names the two kinds this floor takes and hands DropZone pointers to its counters, so what the
 * base class raises are the very fields registered in describe.
 */
#include "chores/BabyWashroomFloor.hpp"

std::vector<DropZone::Wanted> BabyWashroomFloor::wanted() {
    return {{"CarKey", &OnMaxCarKey, MaxCarKey, &CarKeyCount},
            {"Headphone", &OnMaxHeadphone, MaxHeadphone, &HeadphoneCount}};
}

void BabyWashroomFloor::describe(host::TypeBuilder<BabyWashroomFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxCarKey", &BabyWashroomFloor::OnMaxCarKey);
    t.field("CarKeyCount", &BabyWashroomFloor::CarKeyCount);
    t.field("OnMaxHeadphone", &BabyWashroomFloor::OnMaxHeadphone);
    t.field("HeadphoneCount", &BabyWashroomFloor::HeadphoneCount);
}
