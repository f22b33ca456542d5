#pragma once
// A painting spot: its paint patches (splashes) start hidden and are revealed one per step, in
// list order, while the player paints there (BrushInHand, set by Enable_ProgressBar). The steps
// done show on the gameplay screen's progress bar; once it is full every further step fires
// OnProgressComplete. Leaving and coming back resumes where the player stopped.
#include "core/GameManager.hpp"
#include "host/host.hpp"

class PaintingHandler : public host::Component {
public:
    ObjectArray splashes;
    bool BrushInHand = false;

private:
    float Current_Splash = 0;

public:
    host::Event OnProgressComplete;

    void on_create() override;

    /// The player starts painting here: the bar shows the steps done so far.
    void Enable_ProgressBar();
    /// The player stops painting here: the bar goes; the steps done are kept.
    void Disable_ProgressBar();
    /// One step of painting, while BrushInHand: the next splash is revealed and the bar moves on.
    void UpdateProgress();

    /// Steps done so far.
    [[nodiscard]] float current_splash() const { return Current_Splash; }

    static void describe(host::TypeBuilder<PaintingHandler>& t);

private:
    [[nodiscard]] float steps() const { return static_cast<float>(splashes.size()); }
    /// False, with the error logged, for a spot without splashes.
    [[nodiscard]] bool HasSteps() const;
};
