#include "host/event.hpp"

#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

void Event::add(Component& target, const OpInfo& op, Value arg) {
    bindings_.push_back({Ref<Component>(&target), {}, &op, std::move(arg)});
}

void Event::add_set_active(Object& target, bool on) {
    bindings_.push_back({{}, Ref<Object>(&target), nullptr, on});
}

void Event::fire() const {
    // A call may add bindings to this very event (rare, but legal): walk by index over a size
    // fixed at the start so the new ones run next time.
    const std::size_t n = bindings_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const EventBinding& b = bindings_[i];
        if (b.op) {
            if (Component* c = b.component.get()) b.op->invoke(*c, b.arg);
        } else if (Object* o = b.object.get()) {
            o->set_active(std::get<bool>(b.arg));
        }
    }
}

}  // namespace host
