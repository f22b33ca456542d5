#pragma once
// State the game keeps once per running game: its controller's Instance, its shared flags. It
// lives in the runtime rather than in a static so that two runtimes in one process (two games on
// two threads, a test beside a benchmark) never see or destroy each other's. The host knows
// nothing of what is kept: the game's own types are the keys, each value made on first use and
// destroyed with the runtime.
//
// A runtime and its slots belong to the thread that runs it; nothing here is locked.
#include <memory>
#include <vector>

#include "host/handle.hpp"

namespace host {

class RuntimeSlots {
public:
    RuntimeSlots() = default;
    RuntimeSlots(const RuntimeSlots&) = delete;
    RuntimeSlots& operator=(const RuntimeSlots&) = delete;

    /// The runtime's one T, value-initialised on first use. The reference stays valid as long as
    /// the runtime lives.
    template <class T>
    T& get() {
        const void* const key = &key_of<T>;
        for (const Entry& e : entries_)
            if (e.key == key) return *static_cast<T*>(e.value.get());
        // Made here, so a type whose constructor is private names RuntimeSlots its friend.
        std::shared_ptr<T> made(new T());
        T& out = *made;
        entries_.push_back({key, std::move(made)});
        return out;
    }

private:
    // One address per type, the same in every translation unit (an inline variable).
    template <class T>
    static inline const char key_of = 0;

    struct Entry {
        const void* key;
        std::shared_ptr<void> value;  // keeps T's own destructor
    };
    // A handful of entries, looked up every frame: a short vector beats a map.
    std::vector<Entry> entries_;
};

/// Where a runtime keeps its one live component of type T, as `T::Instance(rt)` hands it out. Who
/// takes it is the component's own rule; being a Ref, it reads empty once that component is gone.
template <class T>
struct InstanceSlot {
    Ref<T> instance;
};

}  // namespace host
