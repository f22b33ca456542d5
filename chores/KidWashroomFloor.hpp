#pragma once
// The kid's washroom floor: where the car key is put back, counted on every entry of one lying
// free; marks what it registers as dropped once.
#include "chores/DropZone.hpp"

class KidWashroomFloor final : public DropZone {
public:
    KidWashroomFloor() : DropZone({Once::marks, true}) {}

    host::Event OnMaxCarKey;
    int CarKeyCount = 0;

    static void describe(host::TypeBuilder<KidWashroomFloor>& t);

private:
    int MaxCarKey = 1;

    std::vector<Wanted> wanted() override;
};
