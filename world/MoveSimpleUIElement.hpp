#pragma once
// Flies an interface element (a reward gem) from a start point to an end point after a delay; on
// arrival it can pay 10 cash and remove itself.
#include "host/host.hpp"

class MoveSimpleUIElement : public host::Component {
public:
    host::Ref<host::Object> startPos;
    /// Read on every physics tick: it may move, or be assigned after activation.
    host::Ref<host::Object> endPos;
    float delay = 0;
    /// The step per physics tick is speed squared times the fixed step.
    float speed = 0;
    bool ignoreStartPos = false;
    bool dontDestroy = false;
    bool dontHide = false;

    void on_enable() override;
    void on_physics_tick() override;
    [[nodiscard]] bool flying() const { return start; }

    static void describe(host::TypeBuilder<MoveSimpleUIElement>& t);

private:
    host::Routine moveObject();
    bool start = false;
};

/// Plays a sprite-sheet animation by stepping the texture offset of the object's own material
/// through a grid of frames, top row first.
class AnimateSpriteSheet : public host::Component {
public:
    int Columns = 5;
    int Rows = 5;
    float FramesPerSecond = 10.0f;
    bool RunOnce = true;

    /// Seconds of one pass over the sheet (0 when the sheet has no frames or no rate).
    [[nodiscard]] float RunTimeInSeconds() const;
    void on_create() override;
    void on_enable() override;
    [[nodiscard]] const host::Material* material() const { return materialCopy.get(); }

    static void describe(host::TypeBuilder<AnimateSpriteSheet>& t);

private:
    host::Routine UpdateTiling();
    std::unique_ptr<host::Material> materialCopy;
};
