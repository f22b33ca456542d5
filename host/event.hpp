#pragma once
// A designer-bound event: the ordered calls a component makes when something happens (a button
// clicked, a chore finished). Each binding names a target, an operation and an optional fixed
// argument; firing runs them in order and skips targets that are gone.
#include <string>
#include <vector>

#include "host/handle.hpp"
#include "host/value.hpp"

namespace host {

struct OpInfo;

/// One call of an event: a component's operation, or "SetActive" on a world object.
struct EventBinding {
    Ref<Component> component;    // target component, or absent for an object binding
    Ref<Object> object;          // target object for "SetActive"
    const OpInfo* op = nullptr;  // null for "SetActive"
    Value arg;
};

class Event {
public:
    /// Adds a call of op on target with the fixed argument.
    void add(Component& target, const OpInfo& op, Value arg = {});
    /// Adds a SetActive(on) of the object.
    void add_set_active(Object& target, bool on);
    /// Runs every binding in order; bindings whose target is gone are skipped.
    void fire() const;
    [[nodiscard]] const std::vector<EventBinding>& bindings() const { return bindings_; }
    [[nodiscard]] bool empty() const { return bindings_.empty(); }
    void clear() { bindings_.clear(); }

private:
    std::vector<EventBinding> bindings_;
};

}  // namespace host
