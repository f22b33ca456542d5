#pragma once
// The kitchen floor: where the car key and the headphones are put back. Counts each on every
// entry of one lying free.
#include "chores/DropZone.hpp"

class KitchenFloor final : public DropZone {
public:
    KitchenFloor() : DropZone({}) {}

    host::Event OnMaxCarKey;
    int CarKeyCount = 0;
    host::Event OnMaxHeadphone;
    int HeadphoneCount = 0;

    static void describe(host::TypeBuilder<KitchenFloor>& t);

private:
    int MaxCarKey = 1;
    int MaxHeadphone = 1;

    std::vector<Wanted> wanted() override;
};
