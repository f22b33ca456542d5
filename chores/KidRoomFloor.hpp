#pragma once
// The kid's room floor: where the car key is put back, counted on every entry of one lying free.
#include "chores/DropZone.hpp"

class KidRoomFloor final : public DropZone {
public:
    KidRoomFloor() : DropZone({}) {}

    host::Event OnMaxCarKey;
    int CarKeyCount = 0;

    static void describe(host::TypeBuilder<KidRoomFloor>& t);

private:
    int MaxCarKey = 1;

    std::vector<Wanted> wanted() override;
};
