#pragma once
// What the spots of the chores done in one go (pouring from the water glass, throwing paint,
// unplugging the wires) share: a trigger volume that fires OnPlayerEnter and OnPlayerExit when
// the player walks in and out (holding the spot's tool, when it needs one), and TaskCompleted,
// which level data calls once the chore is done and which fires OnTaskComplete. Each spot's
// describe takes the fields over with base<TaskSpot>().
#include <string_view>

#include "host/host.hpp"

class TaskSpot : public host::Component {
public:
    host::Event OnTaskComplete;
    host::Event OnPlayerEnter;
    host::Event OnPlayerExit;

    void on_trigger_enter(host::Collider& other) override;
    void on_trigger_exit(host::Collider& other) override;

    /// Fires OnTaskComplete.
    void TaskCompleted();

    static void describe(host::TypeBuilder<TaskSpot>& t);

    /// The Name of what the spot wants in the player's right hand; empty: nothing.
    [[nodiscard]] std::string_view tool() const { return tool_; }

protected:
    /// tool: the Name of what the player must hold in the right hand for the spot to notice it
    /// walking in or out; empty: the player, whatever it holds.
    explicit TaskSpot(std::string_view tool) : tool_(tool) {}

private:
    [[nodiscard]] bool notices(const host::Collider& other) const;

    std::string_view tool_;
};
