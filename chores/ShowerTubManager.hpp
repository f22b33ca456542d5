#pragma once
// The shower tub: where the makeup kit goes, counted on every entry of it lying free; marks what
// it registers as dropped once.
#include "chores/DropZone.hpp"

class ShowerTubManager final : public DropZone {
public:
    ShowerTubManager() : DropZone({Once::marks, true}) {}

    host::Event OnMaxMakeup;
    int MakeupCount = 0;

    static void describe(host::TypeBuilder<ShowerTubManager>& t);

private:
    int MaxMakeup = 1;

    std::vector<Wanted> wanted() override;
};
