#pragma once
// Timed routines: C++20 coroutines owned by a component. A routine runs at once until its first
// wait, then resumes in the routine phase of a later frame. It ends when it returns, when it is
// stopped, when its component is destroyed or its object deactivated, and when the scene goes away.
//
//   host::Routine GameManager::E_Delay(host::Ref<host::Object> obj) {
//       co_await host::wait_seconds(1.0);   // game time: stands still while paused
//       EnableObject(obj.get());
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "host/slot_map.hpp"

namespace host {

/// What a suspended routine waits for.
enum class WaitKind : std::uint8_t { frame, game_seconds, real_seconds };

struct WaitRequest {
    WaitKind kind = WaitKind::frame;
    double seconds = 0.0;
};

/// The coroutine type of a timed routine. Move-only; hand it to Component::start_routine.
class Routine {
public:
    struct promise_type {
        WaitRequest request;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

/// Awaitable that records the wait and suspends; the scheduler reads the request back.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().request = request; }
    void await_resume() const noexcept {}
};

/// Wait this many seconds of game time (scaled; stands still at time scale 0). At least one frame.
[[nodiscard]] inline WaitAwaiter wait_seconds(double s) {
    return {{WaitKind::game_seconds, s}};
}
/// Wait this many seconds of real time, whatever the time scale. At least one frame.
[[nodiscard]] inline WaitAwaiter wait_real_seconds(double s) {
    return {{WaitKind::real_seconds, s}};
}
/// Wait until the next frame's routine phase.
[[nodiscard]] inline WaitAwaiter next_frame() {
    return {{WaitKind::frame, 0.0}};
}

/// Identifies one started routine; reads as finished once it has ended or been stopped.
using RoutineId = SlotId;

}  // namespace host
