#include "core/StaticVariables.hpp"

void StaticVariables::on_create() {
    runtime().clock().set_time_scale(1);
    Is_Level_Complete(runtime()) = false;
    if (Is_Testing) Level_ID(runtime()) = Testing_id - 1;
}

void StaticVariables::describe(host::TypeBuilder<StaticVariables>& t) {
    t.field("Is_Testing", &StaticVariables::Is_Testing);
    t.field("Testing_id", &StaticVariables::Testing_id);
}
