/*
 * Runs coroutine routines whose frames it owns, from start to destruction. Each slot holds one
 * handle; start() and resume_due() both go through resume(), which runs the coroutine to its next
 * suspension and then either releases the slot or files a wake by kind of wait. Stopping a routine
 * leaves its wake queued, so wakes are checked against the slot's generation before they resume
 * anything.
 */
#include "host/routine_scheduler.hpp"

#include <algorithm>

namespace host {

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    // A running coroutine is skipped because destroying a frame that is not suspended is undefined
    // behaviour.
    for (std::uint32_t i = 0; i < slots_.slot_count(); ++i)
        if (slots_.live(i) && !slots_.at(i).running) release(i);
    game_heap_.clear();
    real_heap_.clear();
    frame_waits_.clear();
}

RoutineId RoutineScheduler::start(Routine routine, const Clock& clock) {
    if (!routine) return {};
    // The order number is taken before the first resume, so a routine started from inside this one
    // sorts after it: 0 for the outer, 1 for the inner.
    const RoutineId id = slots_.insert({routine.release(), seq_++, false, false});
    resume(id.index, clock);
    return id;
}

void RoutineScheduler::release(std::uint32_t index) {
    Slot& s = slots_.at(index);
    if (s.handle) s.handle.destroy();
    slots_.erase(index);
}

bool RoutineScheduler::running(RoutineId id) const {
    const Slot* s = slots_.get(id);
    // A routine that has stopped itself reads as finished even while it is still executing towards
    // its next wait.
    return s && s->handle && !s->stop_requested;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!running(id)) return;
    Slot& s = slots_.at(id.index);
    if (s.running)
        s.stop_requested = true;  // cannot free a frame that is executing
    else
        release(id.index);
}

void RoutineScheduler::resume(std::uint32_t index, const Clock& clock) {
    slots_.at(index).running = true;
    Routine::Handle h = slots_.at(index).handle;
    h.resume();
    // The slots may have grown while the routine ran (it started others): look the slot up again.
    Slot& after = slots_.at(index);
    after.running = false;
    // The final suspend keeps a finished frame alive, so it must be destroyed here.
    if (after.handle.done() || after.stop_requested) {
        release(index);
        return;
    }
    enqueue(index, clock);
}

void RoutineScheduler::enqueue(std::uint32_t index, const Clock& clock) {
    const Slot& s = slots_.at(index);
    const WaitRequest& r = s.handle.promise().request;
    // The frame stamp matters for short waits: wait_seconds(0) at time 5.0 is due at 5.0 at once,
    // and only the stamp holds it until the next frame.
    Wake w{0, s.order, {{index, slots_.generation(index)}, clock.frame()}};
    switch (r.kind) {
        case WaitKind::frame:
            frame_waits_.push_back(w);
            return;
        case WaitKind::game_seconds:
            w.due = clock.time() + r.seconds;
            if (draining_)
                deferred_game_.push_back(w);
            else
                game_heap_.push(w.due, w.seq, w.item);
            return;
        case WaitKind::real_seconds:
            w.due = clock.real_time() + r.seconds;
            if (draining_)
                deferred_real_.push_back(w);
            else
                real_heap_.push(w.due, w.seq, w.item);
            return;
    }
}

void RoutineScheduler::drain(Heap& heap, double now, const Clock& clock) {
    held_.clear();
    while (heap.due(now, Clock::tolerance)) {
        Wake w = heap.pop();
        if (!waiting(w)) continue;
        if (w.item.frame == clock.frame()) {
            held_.push_back(w);  // began waiting this frame: due next frame at the earliest
            continue;
        }
        resume(w.item.id.index, clock);
    }
    // Put back only after the loop; pushed earlier, a still-due wake would be popped again without
    // end.
    heap.push_all(held_);
}

void RoutineScheduler::run_frame_waits(const Clock& clock) {
    // In start order; routines that wait again join the next batch.
    frame_batch_.swap(frame_waits_);
    frame_waits_.clear();
    auto by_start = [](const Wake& a, const Wake& b) { return a.seq < b.seq; };
    // A timed routine may queue behind frame waiters that started later: orders 3, 1 become 1, 3.
    if (!std::is_sorted(frame_batch_.begin(), frame_batch_.end(), by_start))
        std::sort(frame_batch_.begin(), frame_batch_.end(), by_start);
    for (const Wake& w : frame_batch_) {
        if (w.item.frame == clock.frame()) {
            frame_waits_.push_back(w);
            continue;
        }
        if (waiting(w)) resume(w.item.id.index, clock);
    }
    frame_batch_.clear();
}

void RoutineScheduler::resume_due(const Clock& clock) {
    // Frame waits first, then game time, then real time; most frames have nothing due, and
    // that costs a comparison each.
    if (!frame_waits_.empty()) run_frame_waits(clock);
    // Checked after the frame waits have run, since those routines may have pushed new timed
    // waits.
    const bool game_due = game_heap_.due(clock.time(), Clock::tolerance);
    const bool real_due = real_heap_.due(clock.real_time(), Clock::tolerance);
    if (!game_due && !real_due) return;
    draining_ = true;
    if (game_due) drain(game_heap_, clock.time(), clock);
    drain(real_heap_, clock.real_time(), clock);
    draining_ = false;
    game_heap_.push_all(deferred_game_);
    real_heap_.push_all(deferred_real_);
}

}  // namespace host
