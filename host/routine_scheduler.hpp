#pragma once
// Keeps every suspended routine and resumes the ones whose wait is over. Game-time and real-time
// waits sit in timer heaps keyed by wake time, so a frame costs nothing for routines that are not
// due and allocates nothing once the heaps have grown.
#include <cstdint>
#include <vector>

#include "host/clock.hpp"
#include "host/routine.hpp"
#include "host/slot_map.hpp"
#include "host/timer_heap.hpp"

namespace host {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Runs the routine at once up to its first wait, then keeps it. Returns its id (finished at
    /// once when it never waited).
    RoutineId start(Routine routine, const Clock& clock);
    /// Ends the routine now; a routine may stop itself (it ends at its next wait).
    void stop(RoutineId id);
    [[nodiscard]] bool running(RoutineId id) const;
    [[nodiscard]] std::size_t count() const { return slots_.size(); }

    /// Resumes, in order of wake time then start order, every routine whose wait is over.
    void resume_due(const Clock& clock);

    /// Forgets every routine without resuming it.
    void clear();

private:
    struct Slot {
        Routine::Handle handle;
        std::uint64_t order = 0;  // when it was started: ties between waits go by this
        bool running = false;
        bool stop_requested = false;
    };
    struct Waiting {
        SlotId id;
        std::uint64_t frame = 0;  // frame in which the wait began: never resumed in that frame
    };
    using Heap = TimerHeap<Waiting>;
    using Wake = Heap::Entry;  // due: wake time; seq: the routine's start order

    void resume(std::uint32_t index, const Clock& clock);
    void enqueue(std::uint32_t index, const Clock& clock);
    void release(std::uint32_t index);
    [[nodiscard]] bool waiting(const Wake& w) const {
        // Wakes only hold ids of this scheduler's slots, which never shrink.
        return slots_.holds(w.item.id) && slots_.at(w.item.id.index).handle;
    }
    void drain(Heap& heap, double now, const Clock& clock);
    void run_frame_waits(const Clock& clock);

    SlotMap<Slot> slots_;
    std::uint64_t seq_ = 0;
    Heap game_heap_, real_heap_;
    std::vector<Wake> frame_waits_, frame_batch_, held_;
    // Timed waits begun while the heaps drain: pushed once the drain is over (none is due this
    // frame).
    std::vector<Wake> deferred_game_, deferred_real_;
    bool draining_ = false;
};

}  // namespace host
