#pragma once
// What the player can carry: the hand it goes into, the animation the player plays to take it,
// and the events the carried object's own behaviour listens to. The collect control fires
// OnPickUp once the object sits in the hand and OnDrop once it has been let go.
#include <span>
#include <string>
#include <string_view>

#include "host/component.hpp"
#include "host/event.hpp"
#include "host/type_registry.hpp"

namespace host {

class Collectable : public Component {
public:
    enum class Hand { right, left };
    friend std::span<const std::string_view> enum_names(Hand) {
        static constexpr std::string_view names[] = {"right", "left"};
        return names;
    }

    Hand hand = Hand::right;
    /// The animation the player plays to take it (empty: none).
    std::string pick_up_animation;
    Event OnPickUp;
    Event OnDrop;

    static void describe(TypeBuilder<Collectable>& t) {
        t.field("hand", &Collectable::hand);
        t.field("pick_up_animation", &Collectable::pick_up_animation);
        t.field("OnPickUp", &Collectable::OnPickUp);
        t.field("OnDrop", &Collectable::OnDrop);
    }
};

}  // namespace host
