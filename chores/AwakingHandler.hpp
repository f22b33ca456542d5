#pragma once
// A waking spot: someone asleep is woken in Max_Iterations steps (each UpdateProgress), shown on
// the gameplay screen's progress bar; once it is full every further step fires
// OnProgressComplete again. Every step counts, whether the bar shows or not. Its trigger volume
// fires OnPlayerEnter when the player walks in with an empty right hand, and OnPlayerExit when the
// player walks out.
#include "host/host.hpp"

class AwakingHandler : public host::Component {
public:
    int Max_Iterations = 0;

private:
    float Current_Iteration = 0;

public:
    host::Event OnProgressComplete;
    host::Event OnPlayerEnter;
    host::Event OnPlayerExit;

    void on_trigger_enter(host::Collider& other) override;
    void on_trigger_exit(host::Collider& other) override;

    /// Shows the bar with the steps done so far.
    void Enable_ProgressBar();
    /// Hides the bar; the steps done are kept.
    void Disable_ProgressBar();
    /// One step of waking: the bar moves on.
    void UpdateProgress();

    /// Steps done so far.
    [[nodiscard]] float current_iteration() const { return Current_Iteration; }

    static void describe(host::TypeBuilder<AwakingHandler>& t);

private:
    [[nodiscard]] float steps() const { return static_cast<float>(Max_Iterations); }
    /// False, with the error logged, for a spot without steps (Max_Iterations 0 or less).
    [[nodiscard]] bool HasSteps() const;
};
