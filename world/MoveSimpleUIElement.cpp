/*
 * Holds two independent effects, each started by a routine on activation. The flight waits out its
 * delay in the routine, which only sets a flag; the physics tick then does the moving and the
 * arrival. The sprite sheet runs wholly inside its routine, which shifts the texture offset of a
 * material prepared at creation.
 */
#include "world/MoveSimpleUIElement.hpp"

#include "core/GameManager.hpp"

void MoveSimpleUIElement::on_enable() {
    // Clears a flight left over from an earlier activation, so the element waits out its delay
    // again before moving.
    start = false;
    if (!ignoreStartPos)
        if (host::Object* s = startPos.get())
            object().transform().set_position(s->transform().position());
    start_routine(moveObject());
}

host::Routine MoveSimpleUIElement::moveObject() {
    co_await host::wait_seconds(delay);
    start = true;
}

void MoveSimpleUIElement::on_physics_tick() {
    if (!start) return;
    host::Object* end = endPos.get();
    if (!end) return;  // nowhere to fly to (yet)
    host::Transform& t = object().transform();
    const host::Vec3 target = end->transform().position();
    if (host::distance(t.position(), target) > 0.1f) {
        // Speed 3 with a tick of 0.02 s gives a step of 0.18. Arrival is handled on a later tick
        // than the last step, because this branch returns.
        const float step = speed * speed * static_cast<float>(runtime().clock().delta_time());
        t.set_position(host::move_towards(t.position(), target, step));
        return;
    }
    // Cleared so that an element kept and left visible does not set off again when its end point
    // moves.
    start = false;
    if (!dontDestroy) {
        // dontDestroy withholds the cash as well as the removal; without a GameManager the element
        // is removed unpaid.
        if (GameManager* gm = GameManager::Instance(runtime()).get()) gm->CashReward(10);
        runtime().destroy(object());
    }
    if (!dontHide) object().set_active(false);
}

void MoveSimpleUIElement::describe(host::TypeBuilder<MoveSimpleUIElement>& t) {
    using M = MoveSimpleUIElement;
    t.field("startPos", &M::startPos).field("endPos", &M::endPos).field("delay", &M::delay);
    t.field("speed", &M::speed).field("ignoreStartPos", &M::ignoreStartPos);
    t.field("dontDestroy", &M::dontDestroy).field("dontHide", &M::dontHide);
}

// The default 5 by 5 sheet at 10 frames per second takes 0.1 * 25 = 2.5 seconds.
float AnimateSpriteSheet::RunTimeInSeconds() const {
    if (FramesPerSecond <= 0 || Columns <= 0 || Rows <= 0) return 0;
    return (1 / FramesPerSecond) * static_cast<float>(Columns * Rows);
}

void AnimateSpriteSheet::on_create() {
    auto* r = object().get_component<host::Renderer>();
    if (!r) return;
    // The object's own copy, so that other objects with the same material do not animate.
    materialCopy = std::make_unique<host::Material>(
        r->shared_materials.empty() || !r->shared_materials[0] ? host::Material{}
                                                               : *r->shared_materials[0]);
    // The renderer gets a plain pointer while materialCopy keeps ownership, so the copy must live
    // as long as the renderer uses it.
    if (r->shared_materials.empty())
        r->shared_materials.push_back(materialCopy.get());
    else
        r->shared_materials[0] = materialCopy.get();
    // Shrinks the texture window to one cell: 5 columns give 0.2.
    materialCopy->texture_scale[0] = Columns > 0 ? 1.0f / static_cast<float>(Columns) : 1.0f;
    materialCopy->texture_scale[1] = Rows > 0 ? 1.0f / static_cast<float>(Rows) : 1.0f;
}

void AnimateSpriteSheet::on_enable() {
    // A sheet without frames or without a rate has nothing to play.
    if (materialCopy && Columns > 0 && Rows > 0 && FramesPerSecond > 0)
        start_routine(UpdateTiling());
}

// Relies on on_enable having checked the copy, the grid and the rate. The rate is read once, so a
// change takes effect at the next start.
host::Routine AnimateSpriteSheet::UpdateTiling() {
    const float frame_time = 1 / FramesPerSecond;
    while (true) {
        // Offsets count rows from the bottom, so 5 rows begin at 0.8 and end at 0.
        for (int i = Rows - 1; i >= 0; --i) {
            for (int j = 0; j < Columns; ++j) {
                materialCopy->texture_offset[0] =
                    static_cast<float>(j) / static_cast<float>(Columns);
                materialCopy->texture_offset[1] = static_cast<float>(i) / static_cast<float>(Rows);
                co_await host::wait_seconds(frame_time);
            }
        }
        // Comes after the last frame's wait, so that frame gets its full time and then stays on
        // show.
        if (RunOnce) co_return;
    }
}

void AnimateSpriteSheet::describe(host::TypeBuilder<AnimateSpriteSheet>& t) {
    using A = AnimateSpriteSheet;
    t.field("Columns", &A::Columns).field("Rows", &A::Rows);
    t.field("FramesPerSecond", &A::FramesPerSecond).field("RunOnce", &A::RunOnce);
}
