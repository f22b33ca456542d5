#pragma once
// The baby's room floor: where the car key and the headphones are put back. Counts each on every
// entry of one lying free.
#include "chores/DropZone.hpp"

class BabyRoomFloor final : public DropZone {
public:
    BabyRoomFloor() : DropZone({}) {}

    host::Event OnMaxCarKey;
    int CarKeyCount = 0;
    host::Event OnMaxHeadphone;
    int HeadphoneCount = 0;

    static void describe(host::TypeBuilder<BabyRoomFloor>& t);

private:
    int MaxCarKey = 1;
    int MaxHeadphone = 1;

    std::vector<Wanted> wanted() override;
};
