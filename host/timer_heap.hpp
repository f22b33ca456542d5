#pragma once
// Things due at a time: a binary heap keyed by due time, ties broken by a sequence number the
// caller gives (scheduling or start order). Routines' waits and delayed calls are kept here; a
// frame costs nothing for what is not due and allocates nothing once the heap has grown.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace host {

template <class T>
class TimerHeap {
public:
    struct Entry {
        double due;
        std::uint64_t seq;
        T item;
    };

    void push(double due, std::uint64_t seq, T item) {
        heap_.push_back({due, seq, std::move(item)});
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
    /// Pushes many at once: one O(n) rebuild when they are many, else one push each. Empties extra.
    void push_all(std::vector<Entry>& extra) {
        if (!extra.empty()) push_many(extra);  // most frames have none: keep that path inline
    }
    /// True when the earliest entry is due at now (within tolerance).
    [[nodiscard]] bool due(double now, double tolerance) const {
        return !heap_.empty() && heap_.front().due <= now + tolerance;
    }
    /// Takes the earliest entry (the heap must not be empty).
    Entry pop() {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        return e;
    }
    /// Drops every entry that matches; true when any did.
    template <class Pred>
    bool remove_if(Pred pred) {
        auto end = std::remove_if(heap_.begin(), heap_.end(), pred);
        if (end == heap_.end()) return false;
        heap_.erase(end, heap_.end());
        std::make_heap(heap_.begin(), heap_.end(), Later{});
        return true;
    }
    template <class Pred>
    [[nodiscard]] bool any_of(Pred pred) const {
        return std::any_of(heap_.begin(), heap_.end(), pred);
    }
    [[nodiscard]] std::size_t size() const { return heap_.size(); }
    [[nodiscard]] bool empty() const { return heap_.empty(); }
    void clear() { heap_.clear(); }

private:
    void push_many(std::vector<Entry>& extra) {
        const bool rebuild = extra.size() > heap_.size() / 4;
        for (Entry& e : extra) {
            heap_.push_back(std::move(e));
            if (!rebuild) std::push_heap(heap_.begin(), heap_.end(), Later{});
        }
        if (rebuild) std::make_heap(heap_.begin(), heap_.end(), Later{});
        extra.clear();
    }

    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    std::vector<Entry> heap_;
};

}  // namespace host
