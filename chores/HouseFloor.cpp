/*
 * Supplies the drop zone base with its table of five wanted kinds, each row tying a name to an
 * event, a limit and a counter, and exposes the events and counters by name.
 */
#include "chores/HouseFloor.hpp"

// The rows hold addresses of this object's own members, so the table must not outlive the floor.
std::vector<DropZone::Wanted> HouseFloor::wanted() {
    return {{"Glass", &OnMaxGlass, MaxGlass, &GlassCount},
            {"Perfume", &OnMaxPerfume, MaxPerfume, &PerfumeCount},
            {"Toy", &OnMaxToys, MaxToys, &ToysCount},
            {"Iphone", &OnMaxIphone, MaxIphone, &IphoneCount},
            {"Document", &OnMaxDocument, MaxDocument, &DocumentCount}};
}

void HouseFloor::describe(host::TypeBuilder<HouseFloor>& t) {
    t.base<DropZone>();
    t.field("OnMaxGlass", &HouseFloor::OnMaxGlass);
    t.field("OnMaxPerfume", &HouseFloor::OnMaxPerfume);
    t.field("OnMaxToys", &HouseFloor::OnMaxToys);
    t.field("OnMaxIphone", &HouseFloor::OnMaxIphone);
    t.field("OnMaxDocument", &HouseFloor::OnMaxDocument);
    t.field("GlassCount", &HouseFloor::GlassCount);
    t.field("PerfumeCount", &HouseFloor::PerfumeCount);
    t.field("ToysCount", &HouseFloor::ToysCount);
    t.field("IphoneCount", &HouseFloor::IphoneCount);
    t.field("DocumentCount", &HouseFloor::DocumentCount);
    t.field("MakeupCount", &HouseFloor::MakeupCount);
}
