#pragma once
// The parents' room floor: where the headphones are put back, counted on every entry of them
// lying free.
#include "chores/DropZone.hpp"

class ParentRoomFloor final : public DropZone {
public:
    ParentRoomFloor() : DropZone({}) {}

    host::Event OnMaxHeadphone;
    int HeadphoneCount = 0;

    static void describe(host::TypeBuilder<ParentRoomFloor>& t);

private:
    int MaxHeadphone = 1;

    std::vector<Wanted> wanted() override;
};
