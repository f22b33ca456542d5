#pragma once
// The kid's bed: where the toy snake goes, counted on every entry of it lying free; marks what it
// registers as dropped once.
#include "chores/DropZone.hpp"

class KidRoomBed final : public DropZone {
public:
    KidRoomBed() : DropZone({Once::marks, true}) {}

    host::Event OnMaxSnake;
    int SnakeCount = 0;

    static void describe(host::TypeBuilder<KidRoomBed>& t);

private:
    int MaxSnake = 1;

    std::vector<Wanted> wanted() override;
};
