#pragma once
// Weak references between world objects and components. A Ref names a slot of the runtime's handle
// table and the generation it had; once the target is destroyed the slot's generation moves on and
// every Ref to it reads as absent. Refs are cheap to copy and safe to keep in arrays and lists.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/slot_map.hpp"

namespace host {

class Object;
class Component;

/// Generational slots for every live world object and component of one runtime.
class HandleTable {
public:
    /// Takes a slot for ptr and returns its index.
    std::uint32_t acquire(void* ptr) { return slots_.insert(ptr).index; }
    /// Frees the slot: every Ref to it reads as absent from now on.
    void release(std::uint32_t index) { slots_.erase(index); }

    [[nodiscard]] void* get(std::uint32_t index, std::uint32_t generation) const {
        void* const* p = slots_.get({index, generation});
        return p ? *p : nullptr;
    }
    [[nodiscard]] std::uint32_t generation(std::uint32_t index) const {
        return slots_.generation(index);
    }
    [[nodiscard]] std::size_t live_count() const { return slots_.size(); }

private:
    SlotMap<void*> slots_;
};

/// Base of everything a Ref can name: where its slot lives.
class Handled {
public:
    [[nodiscard]] const HandleTable* handle_table() const { return handle_table_; }
    [[nodiscard]] std::uint32_t handle_index() const { return handle_index_; }

protected:
    HandleTable* handle_table_ = nullptr;
    std::uint32_t handle_index_ = 0;
};

/// Weak reference to a world object or component of type T. Null and destroyed targets read as
/// absent: get() returns nullptr and the Ref converts to false.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Ref to a live target (T is Object or a Component type). Null gives an absent Ref.
    Ref(T* target) {
        if (target && target->handle_table()) {
            table_ = target->handle_table();
            index_ = target->handle_index();
            generation_ = table_->generation(index_);
        }
    }

    [[nodiscard]] T* get() const {
        if (!table_) return nullptr;
        void* p = table_->get(index_, generation_);
        if constexpr (std::is_same_v<T, Object>) {
            return static_cast<Object*>(p);
        } else {
            return p ? static_cast<T*>(static_cast<Component*>(p)) : nullptr;
        }
    }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an absent Ref: test it first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Same slot and generation (two absent Refs compare equal only if both are null).
    friend bool operator==(const Ref& a, const Ref& b) {
        return a.table_ == b.table_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

    /// This Ref seen as a Ref to a base or derived type; the caller vouches for the target's type.
    template <class U>
    [[nodiscard]] Ref<U> as_unchecked() const {
        Ref<U> r;
        r.table_ = table_;
        r.index_ = index_;
        r.generation_ = generation_;
        return r;
    }

private:
    template <class U>
    friend class Ref;
    const HandleTable* table_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace host
