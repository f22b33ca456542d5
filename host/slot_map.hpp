#pragma once
// Generational slots: a value per slot, a free list, and a generation that moves on each time a
// slot is freed, so that an id kept past its value's end reads as absent instead of naming the
// next occupant. The handle table of world objects and components, the routines, and later
// physics bodies and transfers all keep their things here.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace host {

/// A slot's index and the generation it had when its value went in.
struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 names nothing: live generations start at 1
    friend bool operator==(const SlotId&, const SlotId&) = default;
};

template <class T>
class SlotMap {
public:
    /// Puts value in a free slot (or a new one) and returns its id.
    SlotId insert(T value) {
        ++live_;
        std::uint32_t index;
        if (free_head_ != 0) {
            index = free_head_ - 1;
            free_head_ = slots_[index].next_free;
        } else {
            slots_.emplace_back();
            index = static_cast<std::uint32_t>(slots_.size() - 1);
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.next_free = in_use;
        return {index, s.generation};
    }
    /// Frees the slot: its value is reset and every id of it reads as absent from now on.
    void erase(std::uint32_t index) {
        assert(live(index));
        Slot& s = slots_[index];
        s.value = T{};
        ++s.generation;
        s.next_free = free_head_;
        free_head_ = index + 1;
        --live_;
    }

    /// The value the id names; null once its slot was freed.
    [[nodiscard]] T* get(SlotId id) { return contains(id) ? &slots_[id.index].value : nullptr; }
    [[nodiscard]] const T* get(SlotId id) const {
        return contains(id) ? &slots_[id.index].value : nullptr;
    }
    /// Freeing a slot moves its generation on, so a matching generation means the very value.
    [[nodiscard]] bool contains(SlotId id) const {
        return id.index < slots_.size() && slots_[id.index].generation == id.generation;
    }
    /// contains() for an id this map handed out (its index is in range): no bounds test.
    [[nodiscard]] bool holds(SlotId id) const {
        assert(id.index < slots_.size());
        return slots_[id.index].generation == id.generation;
    }
    /// The value of a live slot by index alone (the owner of the index vouches for it).
    [[nodiscard]] T& at(std::uint32_t index) { return slots_[index].value; }
    [[nodiscard]] const T& at(std::uint32_t index) const { return slots_[index].value; }
    [[nodiscard]] std::uint32_t generation(std::uint32_t index) const {
        return slots_[index].generation;
    }
    [[nodiscard]] bool live(std::uint32_t index) const {
        return index < slots_.size() && slots_[index].next_free == in_use;
    }
    /// Slots ever used, live or free: indices run below this.
    [[nodiscard]] std::uint32_t slot_count() const {
        return static_cast<std::uint32_t>(slots_.size());
    }
    /// Live values.
    [[nodiscard]] std::size_t size() const { return live_; }

private:
    // next_free of a slot in use; a free slot holds the index + 1 of the next free one (0: none).
    static constexpr std::uint32_t in_use = UINT32_MAX;
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        std::uint32_t next_free = 0;
    };
    std::vector<Slot> slots_;
    std::uint32_t free_head_ = 0;  // index + 1 of the first free slot, 0 when none
    std::size_t live_ = 0;
};

}  // namespace host
