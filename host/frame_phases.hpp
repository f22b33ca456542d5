#pragma once
// The per-component phases of a frame: one list, from which the phase numbers, the hook of each,
// the bit a type carries when it overrides that hook, and the frame's lists of live components
// all follow. The list is in the order the frame runs the phases: each step of the frame table
// (Runtime::frame_steps()) that runs a phase names it, and a static_assert beside the table
// refuses a table that runs them in another order, skips one or runs one twice.
//
//   X(name, hook)
#define HOST_COMPONENT_PHASES(X)     \
    X(physics_tick, on_physics_tick) \
    X(tick, on_tick)                 \
    X(late_tick, on_late_tick)       \
    X(ik, on_ik)                     \
    X(gui, on_gui)

namespace host {

enum class Phase : int {
#define HOST_PHASE_ENUM(name, hook) name,
    HOST_COMPONENT_PHASES(HOST_PHASE_ENUM)
#undef HOST_PHASE_ENUM
};

inline constexpr int phase_count = 0
#define HOST_PHASE_COUNT(name, hook) +1
    HOST_COMPONENT_PHASES(HOST_PHASE_COUNT)
#undef HOST_PHASE_COUNT
    ;

/// The bit of a type's phase mask that says it takes part in the phase.
[[nodiscard]] constexpr unsigned phase_bit(Phase p) {
    return 1u << static_cast<int>(p);
}

}  // namespace host
