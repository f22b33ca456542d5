#pragma once
// A script component: a behaviour attached to a world object. The runtime calls its hooks at the
// lifecycle points below; a type takes part in a per-frame phase only if it overrides that hook.
//
// Lifecycle of one component (see docs/runtime.md for the frame order):
//   on_create   once, when its object is first active in the world (at load, after the whole
//               scene is built; for objects loaded inactive, at their first activation)
//   on_enable   each time it becomes active and enabled
//   on_start    once, at the start of the first frame in which it is live, before any tick
//   on_physics_tick, on_trigger_*, on_collision_*, on_tick, on_late_tick, on_ik, on_gui
//               every frame while live (contacts: when a collider of its object touches another)
//   on_disable  each time it stops being active and enabled (also before destruction)
//   on_destroy  once, at the end of the frame in which it (or its object) was destroyed
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "host/frame_phases.hpp"
#include "host/handle.hpp"
#include "host/routine.hpp"
#include "host/value.hpp"

namespace host {

class Object;
class Runtime;
class Collider;
struct TypeInfo;

class Component : public Handled {
public:
    Component() { std::fill(std::begin(phase_slot_), std::end(phase_slot_), -1); }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // ---- lifecycle hooks ----
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_tick() {}
    virtual void on_late_tick() {}
    virtual void on_physics_tick() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_stay(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(Collider& /*other*/) {}
    virtual void on_collision_stay(Collider& /*other*/) {}
    virtual void on_collision_exit(Collider& /*other*/) {}
    virtual void on_ik() {}
    virtual void on_gui() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    // ---- identity and state ----
    [[nodiscard]] Object& object() const { return *object_; }
    [[nodiscard]] Runtime& runtime() const;
    [[nodiscard]] const TypeInfo& type() const { return *type_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    /// Enabled and its object active in the world.
    [[nodiscard]] bool is_active_and_enabled() const;

    // ---- timed routines ----
    /// Runs the routine now up to its first wait; it then belongs to this component.
    RoutineId start_routine(Routine routine);
    /// Starts the routine operation of this type with that name; false (and an error line) when
    /// there is none taking this argument.
    bool start_routine(std::string_view name, const Value& arg = {});
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // ---- delayed calls (game time) ----
    /// Calls fn on this component after seconds of game time, unless cancelled or destroyed first.
    template <class T>
    void invoke_later(void (T::*fn)(), double seconds) {
        schedule_call(static_cast<void (Component::*)()>(fn), seconds);
    }
    /// Same, by operation name; false (and an error line) when no such operation takes nothing.
    bool invoke_later(std::string_view op_name, double seconds);
    template <class T>
    void cancel_invoke(void (T::*fn)()) {
        cancel_call(static_cast<void (Component::*)()>(fn));
    }
    /// Cancels every pending delayed call of this component.
    void cancel_invoke() { cancel_call(nullptr); }
    template <class T>
    [[nodiscard]] bool is_invoking(void (T::*fn)()) const {
        return has_call(static_cast<void (Component::*)()>(fn));
    }

    /// Calls the named operation of this component's type with the argument; false when none fits.
    bool call(std::string_view op_name, const Value& arg = {});

private:
    friend class Object;
    friend class Runtime;

    void schedule_call(void (Component::*fn)(), double seconds);
    void cancel_call(void (Component::*fn)());
    [[nodiscard]] bool has_call(void (Component::*fn)()) const;

    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // on_enable ran and on_disable has not
    bool started_ = false;
    bool start_queued_ = false;
    bool destroy_queued_ = false;
    bool destroyed_ = false;  // on_destroy ran
    // Where it sits in each phase's list of live components; -1 when not in it.
    std::int32_t phase_slot_[phase_count];
    std::vector<RoutineId> routines_;
};

}  // namespace host
