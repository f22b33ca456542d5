/*
 * Gives the drop zone base one wanted row, the snake, with its event, limit and counter.
 */
#include "chores/KidRoomBed.hpp"

std::vector<DropZone::Wanted> KidRoomBed::wanted() {
    return {{"Snake", &OnMaxSnake, MaxSnake, &SnakeCount}};
}

void KidRoomBed::describe(host::TypeBuilder<KidRoomBed>& t) {
    t.base<DropZone>();
    t.field("OnMaxSnake", &KidRoomBed::OnMaxSnake);
    t.field("SnakeCount", &KidRoomBed::SnakeCount);
}
