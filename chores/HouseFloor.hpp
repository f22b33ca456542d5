#pragma once
// The floor of the house: where glasses, perfume, toys, the phone and documents are dropped.
// Counts each object once, and not at all an object another destination has already registered.
#include "chores/DropZone.hpp"

class HouseFloor final : public DropZone {
public:
    HouseFloor() : DropZone({Once::counts_once}) {}

    host::Event OnMaxGlass;
    host::Event OnMaxPerfume;
    host::Event OnMaxToys;
    host::Event OnMaxIphone;
    host::Event OnMaxDocument;
    int GlassCount = 0;
    int PerfumeCount = 0;
    int ToysCount = 0;
    int IphoneCount = 0;
    int DocumentCount = 0;
    int MakeupCount = 0;  // kept as the game declares it; the floor does not count makeup

    static void describe(host::TypeBuilder<HouseFloor>& t);

private:
    int MaxGlass = 2;
    int MaxPerfume = 1;
    int MaxToys = 2;
    int MaxIphone = 1;
    int MaxDocument = 2;
    [[maybe_unused]] int MaxMakeup = 1;  // kept as the game declares it; nothing reads it

    std::vector<Wanted> wanted() override;
};
