#pragma once
// Keeps every suspended routine and resumes the ones whose wait is over. Game-time and real-time
// waits sit in heaps keyed by wake time, so a frame costs nothing for routines that are not due and
// allocates nothing once the heaps have grown.
#include <cstdint>
#include <vector>

#include "host/clock.hpp"
#include "host/routine.hpp"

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
    [[nodiscard]] std::size_t count() const { return live_; }

    /// Resumes, in order of wake time then start order, every routine whose wait is over.
    void resume_due(const Clock& clock);

    /// Forgets every routine without resuming it.
    void clear();

private:
    struct Slot {
        Routine::Handle handle;
        std::uint32_t generation = 1;
        std::uint32_t next_free = 0;
        std::uint64_t order = 0;  // when it was started: ties between waits go by this
        bool running = false;
        bool stop_requested = false;
    };
    struct Wake {
        double at;
        std::uint64_t seq;  // the routine's start order
        std::uint32_t index;
        std::uint32_t generation;
        std::uint64_t frame;  // frame in which the wait began: never resumed in that frame
    };
    struct Later {
        bool operator()(const Wake& a, const Wake& b) const {
            return a.at != b.at ? a.at > b.at : a.seq > b.seq;
        }
    };

    void resume(std::uint32_t index, const Clock& clock);
    void enqueue(std::uint32_t index, const Clock& clock);
    void release(std::uint32_t index);
    void drain(std::vector<Wake>& heap, double now, const Clock& clock);
    static void merge(std::vector<Wake>& heap, std::vector<Wake>& extra);

    std::vector<Slot> slots_;
    std::uint32_t free_head_ = 0;
    std::size_t live_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<Wake> game_heap_, real_heap_, frame_waits_, frame_batch_, held_;
    // Timed waits begun while the heaps drain: pushed once the drain is over (none is due this
    // frame).
    std::vector<Wake> deferred_game_, deferred_real_;
    bool draining_ = false;
};

}  // namespace host
