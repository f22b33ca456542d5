#pragma once
// The parents' washroom floor: where the headphones are put back, counted on every entry of them
// lying free; marks what it registers as dropped once.
#include "chores/DropZone.hpp"

class ParentWashroomFloor final : public DropZone {
public:
    ParentWashroomFloor() : DropZone({Once::marks, true, true}) {}

    host::Event OnMaxHeadphone;
    int HeadphoneCount = 0;

    static void describe(host::TypeBuilder<ParentWashroomFloor>& t);

private:
    int MaxHeadphone = 1;

    std::vector<Wanted> wanted() override;
};
