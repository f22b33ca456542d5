#include "host/components/animator.hpp"

#include <cmath>
#include <vector>

#include "host/object.hpp"

namespace host {

void Animator::evaluate(float dt) {
    ++evaluations_;
    last_step_ = std::isfinite(dt) && dt > 0 ? dt : 0.0f;
    if (in_ik_pass_ || !is_active_and_enabled()) return;
    // The components that take part in the pass now; a hook may add, remove or switch off
    // components of this object meanwhile, so each is looked at again before it is called.
    std::vector<Ref<Component>> pass;
    for (const auto& c : object().components())
        if (c->type().phases & phase_bit(Phase::ik)) pass.emplace_back(c.get());
    in_ik_pass_ = true;
    for (const Ref<Component>& ref : pass) {
        Component* c = ref.get();
        if (c && c->is_active_and_enabled() && &c->object() == &object()) c->on_ik();
    }
    in_ik_pass_ = false;
}

}  // namespace host
