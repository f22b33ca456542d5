#include "host/routine_scheduler.hpp"

#include <algorithm>

namespace host {

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].handle && !slots_[i].running) release(i);
    }
    game_heap_.clear();
    real_heap_.clear();
    frame_waits_.clear();
}

RoutineId RoutineScheduler::start(Routine routine, const Clock& clock) {
    if (!routine) return {};
    std::uint32_t index;
    if (free_head_ != 0) {
        index = free_head_ - 1;
        free_head_ = slots_[index].next_free;
    } else {
        slots_.push_back({});
        index = static_cast<std::uint32_t>(slots_.size() - 1);
    }
    Slot& s = slots_[index];
    s.handle = routine.release();
    s.order = seq_++;
    s.running = false;
    s.stop_requested = false;
    ++live_;
    RoutineId id{index, s.generation};
    resume(index, clock);
    return id;
}

void RoutineScheduler::release(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.handle) return;
    s.handle.destroy();
    s.handle = {};
    ++s.generation;
    s.next_free = free_head_;
    free_head_ = index + 1;
    --live_;
}

bool RoutineScheduler::running(RoutineId id) const {
    return id.index < slots_.size() && slots_[id.index].generation == id.generation &&
           slots_[id.index].handle && !slots_[id.index].stop_requested;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!running(id)) return;
    Slot& s = slots_[id.index];
    if (s.running)
        s.stop_requested = true;  // cannot free a frame that is executing
    else
        release(id.index);
}

void RoutineScheduler::resume(std::uint32_t index, const Clock& clock) {
    Slot& s = slots_[index];
    s.running = true;
    s.handle.resume();
    // The vector may have grown while the routine ran (it started others): look the slot up again.
    Slot& after = slots_[index];
    after.running = false;
    if (after.handle.done() || after.stop_requested) {
        release(index);
        return;
    }
    enqueue(index, clock);
}

void RoutineScheduler::enqueue(std::uint32_t index, const Clock& clock) {
    const Slot& s = slots_[index];
    const WaitRequest& r = s.handle.promise().request;
    Wake w{0, s.order, index, s.generation, clock.frame()};
    switch (r.kind) {
        case WaitKind::frame:
            frame_waits_.push_back(w);
            return;
        case WaitKind::game_seconds:
            w.at = clock.time() + r.seconds;
            if (draining_) {
                deferred_game_.push_back(w);
                return;
            }
            game_heap_.push_back(w);
            std::push_heap(game_heap_.begin(), game_heap_.end(), Later{});
            return;
        case WaitKind::real_seconds:
            w.at = clock.real_time() + r.seconds;
            if (draining_) {
                deferred_real_.push_back(w);
                return;
            }
            real_heap_.push_back(w);
            std::push_heap(real_heap_.begin(), real_heap_.end(), Later{});
            return;
    }
}

void RoutineScheduler::drain(std::vector<Wake>& heap, double now, const Clock& clock) {
    held_.clear();
    while (!heap.empty() && heap.front().at <= now + Clock::tolerance) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Wake w = heap.back();
        heap.pop_back();
        if (slots_[w.index].generation != w.generation || !slots_[w.index].handle) continue;
        if (w.frame == clock.frame()) {
            held_.push_back(w);  // began waiting this frame: due next frame at the earliest
            continue;
        }
        resume(w.index, clock);
    }
    for (const Wake& w : held_) {
        heap.push_back(w);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
}

void RoutineScheduler::resume_due(const Clock& clock) {
    // Frame waits first, in start order; routines that wait again join the next batch.
    frame_batch_.swap(frame_waits_);
    frame_waits_.clear();
    auto by_start = [](const Wake& a, const Wake& b) { return a.seq < b.seq; };
    if (!std::is_sorted(frame_batch_.begin(), frame_batch_.end(), by_start))
        std::sort(frame_batch_.begin(), frame_batch_.end(), by_start);
    for (const Wake& w : frame_batch_) {
        if (w.frame == clock.frame()) {
            frame_waits_.push_back(w);
            continue;
        }
        if (slots_[w.index].generation == w.generation && slots_[w.index].handle)
            resume(w.index, clock);
    }
    frame_batch_.clear();
    draining_ = true;
    drain(game_heap_, clock.time(), clock);
    drain(real_heap_, clock.real_time(), clock);
    draining_ = false;
    merge(game_heap_, deferred_game_);
    merge(real_heap_, deferred_real_);
}

void RoutineScheduler::merge(std::vector<Wake>& heap, std::vector<Wake>& extra) {
    if (extra.empty()) return;
    // Many at once: one O(n) rebuild beats one O(log n) push each.
    const bool rebuild = extra.size() > heap.size() / 4;
    for (const Wake& w : extra) {
        heap.push_back(w);
        if (!rebuild) std::push_heap(heap.begin(), heap.end(), Later{});
    }
    if (rebuild) std::make_heap(heap.begin(), heap.end(), Later{});
    extra.clear();
}

}  // namespace host
