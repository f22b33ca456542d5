#include "chores/SubTaskHandler.hpp"

#include "core/GameManager.hpp"
#include "host/packages/minimap.hpp"

void SubTaskHandler::_SubTaskComplete() {
    // Once reported, a sub-task is gone at the end of the frame; a second report in the same
    // frame (two things entering a destination at once) must not count it twice.
    if (!object().active_in_world() || object().destroy_queued()) return;
    if (GameManager* gm = GameManager::Instance(runtime()).get()) gm->SubTaskComplete(_SubTask_ID);
    runtime().destroy(object());
}

void SubTaskHandler::Success() {
    invoke_later(&SubTaskHandler::CheckProgress, 5);
}

void SubTaskHandler::CheckProgress() {
    if (GameManager* gm = GameManager::Instance(runtime()).get()) gm->TaskCompleted();
}

void SubTaskHandler::on_destroy() {
    host::Object* item = MiniMapItem.get();
    if (!item || !item->active_in_world()) return;
    std::vector<host::MiniMapItem*> markers;
    item->get_components(markers);
    for (host::MiniMapItem* m : markers)
        m->RemoveMiniMapItem();
}

void SubTaskHandler::describe(host::TypeBuilder<SubTaskHandler>& t) {
    t.field("SubTaskText", &SubTaskHandler::SubTaskText)
        .field("MiniMapItem", &SubTaskHandler::MiniMapItem);
    t.op("_SubTaskComplete", &SubTaskHandler::_SubTaskComplete);
    t.op("Success", &SubTaskHandler::Success).op("CheckProgress", &SubTaskHandler::CheckProgress);
}
