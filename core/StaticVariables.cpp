#include "core/StaticVariables.hpp"

void StaticVariables::on_create() {
    runtime().clock().set_time_scale(1);
    Is_Level_Complete(runtime()) = false;
    if (Is_Testing) Level_ID(runtime()) = Testing_id - 1;
}

void StaticVariables::describe(host::TypeBuilder<StaticVariables>& t) {
    t.field("Is_Testing", &StaticVariables::Is_Testing);
    t.field("Testing_id", &StaticVariables::Testing_id);
    // Shared by the whole game (kept per runtime), not set by level data: a scenario reads and sets
    // them to bring the ad mediator to a level's state.
    t.static_field("Is_Level_Complete", &StaticVariables::Is_Level_Complete);
    t.static_field("IsCaseCompleted", &StaticVariables::IsCaseCompleted);
    t.static_field("Level_ID", &StaticVariables::Level_ID);
    t.static_field("Is_Interstitial_Avalible", &StaticVariables::Is_Interstitial_Avalible);
    t.static_field("RateUS_NewShow_Pref", &StaticVariables::RateUS_NewShow_Pref);
}
