#include "host/event.hpp"

#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

void Event::add(Component& target, const OpInfo& op, Value arg) {
    bindings_.push_back({Ref<Component>(&target), {}, &op, std::move(arg)});
}

void Event::add_set_active(Object& target, bool on) {
    EventBinding& b = bindings_.emplace_back();
    b.object = Ref<Object>(&target);
    b.arg = on;
}

void Event::fire() const {
    // A call may add bindings to this very event, or clear it (a handler rebinding its own
    // button): walk by index over a size fixed at the start so new ones run next time, stop if
    // the list shrank, and call with a copy so the argument outlives a reallocation.
    const std::size_t n = bindings_.size();
    for (std::size_t i = 0; i < n && i < bindings_.size(); ++i) {
        const EventBinding b = bindings_[i];
        if (b.op) {
            if (Component* c = b.component.get()) b.op->invoke(*c, b.arg);
        } else if (Object* o = b.object.get()) {
            o->set_active(std::get<bool>(b.arg));
        }
    }
}

}  // namespace host
