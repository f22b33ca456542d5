#include "host/delayed_calls.hpp"

#include "host/clock.hpp"
#include "host/component.hpp"

namespace host {

void DelayedCalls::schedule(Component& target, void (Component::*fn)(), double due_time) {
    heap_.push(due_time, seq_++, {Ref<Component>(&target), fn});
}

void DelayedCalls::cancel(const Component& target, void (Component::*fn)()) {
    heap_.remove_if([&](const Heap::Entry& e) {
        return e.item.target.get() == &target && (fn == nullptr || e.item.fn == fn);
    });
}

void DelayedCalls::drop_dead() {
    heap_.remove_if([](const Heap::Entry& e) { return !e.item.target; });
}

bool DelayedCalls::pending(const Component& target, void (Component::*fn)()) const {
    return heap_.any_of([&](const Heap::Entry& e) {
        return e.item.target.get() == &target && (fn == nullptr || e.item.fn == fn);
    });
}

void DelayedCalls::run_due(double now) {
    // Calls scheduled while this pass runs wait for the next frame, even with a zero delay, so a
    // call that schedules itself again cannot spin.
    const std::uint64_t first_new = seq_;
    held_.clear();
    while (heap_.due(now, Clock::tolerance)) {
        Heap::Entry e = heap_.pop();
        if (e.seq >= first_new) {
            held_.push_back(std::move(e));
            continue;
        }
        if (Component* t = e.item.target.get()) (t->*e.item.fn)();
    }
    heap_.push_all(held_);
}

}  // namespace host
