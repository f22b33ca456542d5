#include "host/packages/collect_control.hpp"

#include <cstdint>
#include <functional>

#include "host/packages/collect_signals.hpp"
#include "host/packages/collectable.hpp"
#include "host/runtime.hpp"

namespace host {

namespace {
/// Every object active in the world under o, o included, depth first.
void each_active(Object& o, const std::function<void(Object&)>& fn) {
    if (!o.active_in_world()) return;
    fn(o);
    for (const auto& ch : o.children())
        each_active(*ch, fn);
}

Collectable::Hand hand_for(const Object& o) {
    const auto* c = o.get_component<Collectable>();
    return c ? c->hand : Collectable::Hand::right;
}
}  // namespace

Object* CollectControl::nearest_free_item() const {
    const Vec3 from = object().transform().position();
    Object* best = nullptr;
    float best_distance = 0;
    std::uint32_t best_slot = 0;
    auto consider = [&](Object& o) {
        if (&o == &object() || !o.compare_tag(pick_up_tag) || holds(o)) return;
        // Free: in no hand of this player, nor carried by anyone else's.
        for (const Object* p = o.parent(); p; p = p->parent())
            if (p->get_component<CollectControl>() || p == right_hand.get() || p == left_hand.get())
                return;
        const bool left = hand_for(o) == Collectable::Hand::left;
        if ((left ? left_hand_item : right_hand_item).get()) return;  // that hand is full
        const float d = distance(from, o.transform().position());
        if (!(d <= reach)) return;
        const std::uint32_t slot = o.handle_index();
        if (!best || d < best_distance || (d == best_distance && slot < best_slot)) {
            best = &o;
            best_distance = d;
            best_slot = slot;
        }
    };
    for (const auto& root : runtime().roots())
        each_active(*root, consider);
    return best;
}

void CollectControl::PickUp() {
    Object* item = nearest_free_item();
    if (!item) return;
    auto* collectable = item->get_component<Collectable>();
    const bool left = hand_for(*item) == Collectable::Hand::left;
    Object* hand = (left ? left_hand : right_hand).get();
    if (!hand) hand = &object();
    (left ? left_hand_item : right_hand_item) = item;
    (left ? left_home_ : right_home_) = item->parent();
    item->set_parent(hand, true);
    item->transform().set_local_position({});
    if (collectable) collectable->OnPickUp.fire();
    ItemPickedUp.emit();
}

void CollectControl::release(Ref<Object>& item, Ref<Object>& home) {
    Object* o = item.get();
    Object* back = home.get();
    item = nullptr;
    home = nullptr;
    if (o) {
        o->set_parent(back, true);
        if (auto* collectable = o->get_component<Collectable>()) collectable->OnDrop.fire();
        ItemRemoved.emit();
    }
    // Every remove operation ends here, held item or not, so that whoever shows the buttons of a
    // held item (the game's action buttons) hides them whenever the game empties a hand.
    CollectSignals::of(runtime()).hand_emptied.emit();
}

}  // namespace host
