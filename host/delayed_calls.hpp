#pragma once
// Operations scheduled to run on a component after some seconds of game time. They stand still
// while the game is paused and are dropped when their component is destroyed.
#include <cstdint>
#include <vector>

#include "host/handle.hpp"
#include "host/timer_heap.hpp"

namespace host {

class Component;

class DelayedCalls {
public:
    void schedule(Component& target, void (Component::*fn)(), double due_time);
    /// Cancels the target's pending calls of fn (every call when fn is null).
    void cancel(const Component& target, void (Component::*fn)());
    [[nodiscard]] bool pending(const Component& target, void (Component::*fn)()) const;
    /// Runs, in order of due time then scheduling order, every call due at game time now.
    void run_due(double now);
    void clear() { heap_.clear(); }
    /// Forgets the calls whose target is gone.
    void drop_dead();
    [[nodiscard]] std::size_t size() const { return heap_.size(); }

private:
    struct Call {
        Ref<Component> target;
        void (Component::*fn)() = nullptr;
    };
    using Heap = TimerHeap<Call>;
    Heap heap_;
    std::vector<Heap::Entry> held_;
    std::uint64_t seq_ = 0;
};

}  // namespace host
