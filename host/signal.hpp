#pragma once
// A typed signal: the way one piece of code tells others that something happened, without
// knowing who listens (the collect control telling the action buttons that an item was let go).
// connect() returns a scoped Connection; the slot stays connected while the Connection lives.
//
//   host::Signal<> ItemRemoved;
//   host::Connection c = collect.ItemRemoved.connect([this] { Refresh(); });
//
// Emitting is safe against its own slots: a slot connected during an emit runs from the next
// emit on, one disconnected during an emit is skipped if it has not run yet, and a Connection or
// the Signal may be destroyed in any order. Names of operations as strings stay for designer data
// and messages; code connects to code through signals.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace host {

namespace detail {
/// What a Connection needs of its signal: a way to take its slot out.
class SignalBase {
public:
    virtual ~SignalBase() = default;
    virtual void disconnect(std::uint64_t id) = 0;
};
}  // namespace detail

/// Keeps one slot connected; disconnects it when destroyed or reset. Move-only.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalBase> signal, std::uint64_t id)
        : signal_(std::move(signal)), id_(id) {}
    Connection(Connection&& o) noexcept : signal_(std::move(o.signal_)), id_(o.id_) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            signal_ = std::move(o.signal_);
            id_ = o.id_;
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto s = signal_.lock()) s->disconnect(id_);
        signal_.reset();
    }
    /// True while the slot is connected to a signal that still exists.
    [[nodiscard]] bool connected() const { return !signal_.expired(); }

private:
    std::weak_ptr<detail::SignalBase> signal_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Signal {
public:
    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(std::function<void(Args...)> slot) {
        const std::uint64_t id = ++state_->next_id;
        state_->slots.push_back({id, std::move(slot)});
        return Connection(state_, id);
    }
    /// Calls every slot connected before this emit began, in the order they connected.
    void emit(Args... args) {
        // The state is held for the emit's length: a slot may destroy the Signal itself.
        const std::shared_ptr<State> state = state_;
        ++state->emitting;
        const std::size_t n = state->slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (state->slots[i].id == 0) continue;  // disconnected meanwhile
            // A copy: the slot may disconnect itself, or connect others and move the list.
            std::function<void(Args...)> fn = state->slots[i].fn;
            fn(args...);
        }
        if (--state->emitting == 0) state->sweep();
    }
    /// Slots connected now.
    [[nodiscard]] std::size_t size() const {
        std::size_t n = 0;
        for (const auto& s : state_->slots)
            n += s.id != 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;  // 0 once disconnected
        std::function<void(Args...)> fn;
    };
    struct State final : detail::SignalBase {
        std::vector<Slot> slots;
        std::uint64_t next_id = 0;
        int emitting = 0;
        void disconnect(std::uint64_t id) override {
            for (Slot& s : slots)
                if (s.id == id) {
                    s.id = 0;
                    s.fn = nullptr;
                }
            if (emitting == 0) sweep();
        }
        void sweep() {
            std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace host
