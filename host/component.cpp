/*
 * Gives a component its enabled state, routines and delayed calls, mostly by forwarding to the
 * runtime reached through its object. Each component keeps the ids of routines it started, so it
 * can stop its own and no others. Operations named by string are looked up in the component's type
 * first. These methods need object_ to be set.
 */
#include "host/component.hpp"

#include <algorithm>

#include "host/object.hpp"
#include "host/runtime.hpp"

namespace host {

Component::~Component() = default;

Runtime& Component::runtime() const {
    return object_->runtime();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Runtime& rt = runtime();
    // On an inactive object or during scene building only the flag changes, and the runtime is not
    // told.
    if (!object_->active_in_world() || rt.building_scene()) return;
    if (on)
        rt.enable_component(*this);
    else
        rt.disable_component(*this);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && live_;
}

RoutineId Component::start_routine(Routine routine) {
    Runtime& rt = runtime();
    // Deactivation is what stops routines: one started on an inactive object would never stop.
    if (!object_->active_in_world()) {
        rt.log().error("cannot start a routine on " + type_->name + " of " + object_->path() +
                       ": the object is not active");
        return {};
    }
    // Forget routines that have ended so the list stays as short as the live ones.
    std::erase_if(routines_, [&](RoutineId id) { return !rt.routines().running(id); });
    RoutineId id = rt.routines().start(std::move(routine), rt.clock());
    // A routine already over when start returns is not listed, though its id is still returned.
    if (rt.routines().running(id)) routines_.push_back(id);
    return id;
}

bool Component::start_routine(std::string_view name, const Value& arg) {
    const OpInfo* op = type_->op(name, kind_of(arg));
    if (!op || !op->is_routine) {
        runtime().log().error("no routine " + std::string(name) + " taking " +
                              arg_kind_name(kind_of(arg)) + " on " + type_->name + " of " +
                              object_->path());
        return false;
    }
    // The result of the operation is not examined: true means it was found and invoked.
    op->invoke(*this, arg);
    return true;
}

void Component::stop_routine(RoutineId id) {
    // Ids this component does not list are ignored. A stopped id stays listed until the next
    // start_routine() or stop_all_routines() drops it.
    if (std::find(routines_.begin(), routines_.end(), id) == routines_.end()) return;
    runtime().routines().stop(id);
}

void Component::stop_all_routines() {
    RoutineScheduler& s = runtime().routines();
    for (RoutineId id : routines_)
        s.stop(id);
    routines_.clear();
}

bool Component::invoke_later(std::string_view op_name, double seconds) {
    const OpInfo* op = type_->op(op_name, ArgKind::none);
    // The scheduler takes a plain member function pointer, so an operation without one cannot be
    // delayed.
    if (!op || !op->plain) {
        runtime().log().error("no operation " + std::string(op_name) + " without argument on " +
                              type_->name + " of " + object_->path());
        return false;
    }
    schedule_call(op->plain, seconds);
    return true;
}

void Component::schedule_call(void (Component::*fn)(), double seconds) {
    Runtime& rt = runtime();
    // Due in game time, so the time scale stretches the wait: 2 seconds asked at 7.5 is due at
    // 9.5. Negative or NaN delays count as 0.
    rt.delayed_calls().schedule(*this, fn, rt.clock().time() + (seconds > 0 ? seconds : 0));
}

void Component::cancel_call(void (Component::*fn)()) {
    runtime().delayed_calls().cancel(*this, fn);
}

bool Component::has_call(void (Component::*fn)()) const {
    return runtime().delayed_calls().pending(*this, fn);
}

bool Component::call(std::string_view op_name, const Value& arg) {
    const OpInfo* op = type_->op(op_name, kind_of(arg));
    // Unlike the routine and delayed lookups by name, a miss here is not logged; the caller has
    // only the false.
    if (!op) return false;
    op->invoke(*this, arg);
    return true;
}

}  // namespace host
