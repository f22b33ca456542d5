/*
 * Lists two separate rows for the drop zone base, so the car key and the headphones each have
 * their own limit of 1, counter and event.
 */
#include "chores/KitchenFloor.hpp"

std::vector<DropZone::Wanted> KitchenFloor::wanted() {
    return {{"CarKey", &OnMaxCarKey, MaxCarKey, &CarKeyCount},
            {"Headphone", &OnMaxHeadphone, MaxHeadphone, &HeadphoneCount}};
}

void KitchenFloor::describe(host::TypeBuilder<KitchenFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxCarKey", &KitchenFloor::OnMaxCarKey);
    t.field("CarKeyCount", &KitchenFloor::CarKeyCount);
    t.field("OnMaxHeadphone", &KitchenFloor::OnMaxHeadphone);
    t.field("HeadphoneCount", &KitchenFloor::HeadphoneCount);
}
