/*
 * Holds free things at the bin's centre, on entry through free_entered and on exit through
 * lying_free, and leaves the counting to DropZone.
 */
#include "chores/DustbinManager.hpp"

void DustbinManager::on_trigger_exit(host::Collider& other) {
    if (lying_free(other)) snap(other.object());
}

std::vector<DropZone::Wanted> DustbinManager::wanted() {
    return {{"DVD", &OnMaxDVD, MaxDVD, &DVDCount}};
}

// Called for each holdable lying free, whatever its kind, so things other than DVDs are centred
// too but not counted.
void DustbinManager::free_entered(host::Object& thing) {
    snap(thing);
}

void DustbinManager::snap(host::Object& thing) const {
    if (const host::Object* centre = BinCentre.get())
        thing.transform().set_position(centre->transform().position());
}

void DustbinManager::describe(host::TypeBuilder<DustbinManager>& t) {
    t.base<DropZone>();
    t.field("OnMaxDVD", &DustbinManager::OnMaxDVD);
    t.field("DVDCount", &DustbinManager::DVDCount);
    t.field("BinCentre", &DustbinManager::BinCentre);
}
