/*
 * Hands the DropZone base a single "MakeupKit" row whose event and counter are this component's
 * own members, with a maximum of 1.
 */
#include "chores/ShowerTubManager.hpp"

std::vector<DropZone::Wanted> ShowerTubManager::wanted() {
    return {{"MakeupKit", &OnMaxMakeup, MaxMakeup, &MakeupCount}};
}

void ShowerTubManager::describe(host::TypeBuilder<ShowerTubManager>& t) {
    t.base<DropZone>();
    t.field("OnMaxMakeup", &ShowerTubManager::OnMaxMakeup);
    t.field("MakeupCount", &ShowerTubManager::MakeupCount);
}
