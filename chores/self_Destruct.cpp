/*
 * Switches the object off by one of two routes picked from the stored HowToPlay value: 1 acts
 * within the call, anything else queues ActiveFalseDelay.
 */
#include "chores/self_Destruct.hpp"

#include "core/progress_keys.hpp"

void self_Destruct::ActiveFalse() {
    if (runtime().store().get_int(Keys::HowToPlay) == 1)
        object().set_active(false);
    else
        invoke_later(&self_Destruct::ActiveFalseDelay, 0.5);
}

void self_Destruct::ActiveFalseDelay() {
    object().set_active(false);
}

void self_Destruct::describe(host::TypeBuilder<self_Destruct>& t) {
    t.op("ActiveFalse", &self_Destruct::ActiveFalse);
    t.op("ActiveFalseDelay", &self_Destruct::ActiveFalseDelay);
}
