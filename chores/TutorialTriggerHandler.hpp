#pragma once
#include <string_view>

#include "host/host.hpp"

/// A first-day tutorial volume: fires its events when the player's trigger collider walks in or
/// out.
class TutorialTriggerHandler : public host::Component {
public:
    /// The tag of the player's trigger collider.
    static constexpr std::string_view player_tag = "PCollider";

    host::Event OnPlayerEnter;
    host::Event OnPlayerExit;

    void on_trigger_enter(host::Collider& other) override;
    void on_trigger_exit(host::Collider& other) override;

    static void describe(host::TypeBuilder<TutorialTriggerHandler>& t);
};
