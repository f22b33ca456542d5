#include "host/delayed_calls.hpp"

#include <algorithm>

#include "host/clock.hpp"
#include "host/component.hpp"

namespace host {

void DelayedCalls::schedule(Component& target, void (Component::*fn)(), double due_time) {
    heap_.push_back({due_time, seq_++, Ref<Component>(&target), fn});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCalls::cancel(const Component& target, void (Component::*fn)()) {
    auto matches = [&](const Call& c) {
        return c.target.get() == &target && (fn == nullptr || c.fn == fn);
    };
    auto end = std::remove_if(heap_.begin(), heap_.end(), matches);
    if (end == heap_.end()) return;
    heap_.erase(end, heap_.end());
    std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCalls::drop_dead() {
    auto end = std::remove_if(heap_.begin(), heap_.end(), [](const Call& c) { return !c.target; });
    if (end == heap_.end()) return;
    heap_.erase(end, heap_.end());
    std::make_heap(heap_.begin(), heap_.end(), Later{});
}

bool DelayedCalls::pending(const Component& target, void (Component::*fn)()) const {
    return std::any_of(heap_.begin(), heap_.end(), [&](const Call& c) {
        return c.target.get() == &target && (fn == nullptr || c.fn == fn);
    });
}

void DelayedCalls::run_due(double now) {
    // Calls scheduled while this pass runs wait for the next frame, even with a zero delay, so a
    // call that schedules itself again cannot spin.
    const std::uint64_t first_new = seq_;
    std::vector<Call> held;
    while (!heap_.empty() && heap_.front().due <= now + Clock::tolerance) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Call c = heap_.back();
        heap_.pop_back();
        if (c.seq >= first_new) {
            held.push_back(c);
            continue;
        }
        if (Component* t = c.target.get()) (t->*c.fn)();
    }
    for (const Call& c : held) {
        heap_.push_back(c);
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
}

}  // namespace host
