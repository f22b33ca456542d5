#pragma once
// The driving course: a chain of checkpoints passed in order, one shown at a time. Each
// Checkpoint pulses in height and, when the player (a collider tagged "Player": the car being
// driven) touches it, hands over to the next one. Once the last one is passed every checkpoint
// stays hidden and OnCourseComplete fires, once.
#include <string_view>
#include <vector>

#include "host/host.hpp"

class CheckpointManager : public host::Component {
public:
    /// The tag of the collider that passes a checkpoint.
    static constexpr std::string_view player_tag = "Player";

    /// The checkpoint now shown; the course always starts at its first checkpoint, so a start
    /// value other than 0 is set back to 0 (with a line on the log) when the course is created.
    int currentCheckpoint = 0;
    /// The checkpoints in course order; at least one.
    std::vector<host::Ref<host::Object>> checkpoints;
    /// Fired once, when the last checkpoint is passed (not in the original course: the game binds
    /// the chore's sub-task to it).
    host::Event OnCourseComplete;

    /// Hides every checkpoint and shows the first one.
    void on_create() override;
    /// The next checkpoint is shown; past the last one none is, and nothing else happens.
    void NextCheckpoint();

    /// True once the last checkpoint has been passed.
    [[nodiscard]] bool complete() const;

    static void describe(host::TypeBuilder<CheckpointManager>& t);

private:
    void HideAll();
};

/// One marker of the course: pulses between minSize and maxSize in local y scale, and passes the
/// course on when the player touches it.
class Checkpoint : public host::Component {
public:
    float maxSize = 4.0f;
    float minSize = 1.4f;
    float delayTime = 0.3f;  // seconds of game time between two changes of the target height
    float speed = 7.0f;      // easing rate towards the target, per second

    void on_create() override;
    /// Starts the pulse, each time the checkpoint is shown.
    void on_enable() override;
    void on_tick() override;
    void on_trigger_enter(host::Collider& other) override;

    /// The height the pulse eases towards now, and its phase (true: the tall target).
    [[nodiscard]] float target_height() const { return sizeTemp; }
    [[nodiscard]] bool tall() const { return state; }
    [[nodiscard]] CheckpointManager* manager() const { return man.get(); }

    static void describe(host::TypeBuilder<Checkpoint>& t);

private:
    host::Routine ScaleChange();
    /// One step of easing the height towards sizeTemp over this frame's time.
    void Ease();

    float sizeTemp = 0;
    bool state = false;
    host::Ref<CheckpointManager> man;
    host::RoutineId pulse_{};
};
