#pragma once
// The baby's washroom floor: where the car key and the headphones are put back. Counts each on
// every entry of one lying free and leaves its DropedOnce alone.
#include "chores/DropZone.hpp"

class BabyWashroomFloor final : public DropZone {
public:
    BabyWashroomFloor() : DropZone({Once::untouched, true}) {}

    host::Event OnMaxCarKey;
    int CarKeyCount = 0;
    host::Event OnMaxHeadphone;
    int HeadphoneCount = 0;

    static void describe(host::TypeBuilder<BabyWashroomFloor>& t);

private:
    int MaxCarKey = 1;
    int MaxHeadphone = 1;

    std::vector<Wanted> wanted() override;
};
