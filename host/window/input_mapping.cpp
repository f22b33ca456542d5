#include "host/window/input_mapping.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "host/platform/input.hpp"

namespace host::window {

namespace {

// pad_button and pad_removed build holder names from this same text, such as "pad 0 start"; if the
// two differed, unplugging a pad would leave the back key held.
std::string pad_name(std::int32_t pad) {
    return "pad " + std::to_string(pad);
}

float clamp_unit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// Scales the length and not each axis, which keeps the direction. With a dead zone of 0.2, (0.6,
// 0) becomes (0.5, 0), as (0.6 - 0.2) / 0.8 = 0.5; the corner (1, 1) is capped at length 1 and
// gives about (0.71, 0.71). Expects dead_zone from 0 to below 1.
Stick without_dead_zone(Stick s, float dead_zone) {
    const float length = std::hypot(s.x, s.y);
    // The negated comparison also catches a NaN length, and a centred stick leaves here before the
    // division by its length.
    if (!(length > dead_zone) || !std::isfinite(length)) return {};
    const float scaled = std::min(1.0f, (length - dead_zone) / (1 - dead_zone));
    return {s.x / length * scaled, s.y / length * scaled};
}

void InputMapping::handle(const DeviceEvent& event, Controls& controls, bool multi_touch) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyChange>) {
                if (e.key == Key::escape) set_back("keyboard", e.down);
                if (e.down) {
                    keys_.insert(e.key);
                    keys_pressed_.insert(e.key);
                } else {
                    keys_.erase(e.key);
                }
            } else if constexpr (std::is_same_v<E, PointerDown>) {
                pointer_down(e, controls, multi_touch);
            } else if constexpr (std::is_same_v<E, PointerMove>) {
                pointer_move(e);
            } else if constexpr (std::is_same_v<E, PointerUp>) {
                pointer_up(e, controls);
            } else if constexpr (std::is_same_v<E, PadButtonChange>) {
                pad_button(e, controls);
            } else if constexpr (std::is_same_v<E, PadAxisChange>) {
                pads_[e.pad][e.axis] = std::isfinite(e.value) ? clamp_unit(e.value) : 0;
            } else if constexpr (std::is_same_v<E, PadRemoved>) {
                pad_removed(e.pad);
            } else if constexpr (std::is_same_v<E, FocusLost>) {
                release_all();
            }
            // Resized and CloseRequested are the loop's.
        },
        event);
}

void InputMapping::pointer_down(const PointerDown& e, Controls& controls, bool multi_touch) {
    if (pointers_.count(e.pointer)) return;  // a second down without an up: the first stands
    if (e.pointer.finger) {
        if (!multi_touch && first_finger_) return;
        if (!first_finger_) first_finger_ = e.pointer.id;
    }
    Pointer p{controls.at(e.x, e.y), e.x, e.y};
    if (p.control && p.control->stick && stick_pointer()) {
        p.control.reset();
        p.idle = true;
    }
    if (p.control && p.control->press) queue_down({InputChange::Kind::press, p.control->path});
    pointers_.emplace(e.pointer, std::move(p));
}

Stick InputMapping::knob_of(const Pointer& p) {
    const StickRing& ring = *p.control->stick;
    if (!(ring.radius > 0)) return {};
    Stick k{(p.x - ring.x) / ring.radius, (p.y - ring.y) / ring.radius};
    const float length = std::hypot(k.x, k.y);
    if (!std::isfinite(length)) return {};
    // Dragged past the rim, the knob stays on it in the thumb's direction.
    if (length > 1) k = {k.x / length, k.y / length};
    return k;
}

const InputMapping::Pointer* InputMapping::stick_pointer() const {
    for (const auto& [id, p] : pointers_)
        if (p.control && p.control->stick) return &p;
    return nullptr;
}

void InputMapping::pointer_move(const PointerMove& e) {
    auto it = pointers_.find(e.pointer);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    if (!p.control && !p.idle) {
        drag_x_ += e.x - p.x;
        drag_y_ += e.y - p.y;
    }
    p.x = e.x;
    p.y = e.y;
}

void InputMapping::pointer_up(const PointerUp& e, Controls& controls) {
    auto it = pointers_.find(e.pointer);
    if (it == pointers_.end()) return;
    const Pointer p = it->second;
    pointers_.erase(it);
    if (e.pointer.finger && first_finger_ == e.pointer.id) first_finger_.reset();
    if (p.idle) return;
    if (!p.control) {
        drag_x_ += e.x - p.x;
        drag_y_ += e.y - p.y;
        return;
    }
    if (p.control->stick) {
        // A flick shorter than a frame walks for the frame ahead from where it was let go, so it
        // is seen; from the frame after, the knob is back at the centre.
        if (!p.fresh) return;
        Pointer last = p;
        last.x = e.x;
        last.y = e.y;
        stick_tapped_ = knob_of(last);
        return;
    }
    if (p.control->press) {
        let_go(*p.control);
        return;
    }
    // A Button clicks only when the thumb lifts still over it: sliding off is how a player
    // changes their mind.
    const std::optional<Control> under = controls.at(e.x, e.y);
    if (under && under->path == p.control->path)
        queued_.push_back({InputChange::Kind::click, p.control->path});
}

void InputMapping::pad_button(const PadButtonChange& e, Controls& controls) {
    if (e.button == PadButton::start || e.button == PadButton::back) {
        set_back(pad_name(e.pad) + (e.button == PadButton::start ? " start" : " back"), e.down);
        return;
    }
    const auto key = std::make_pair(e.pad, e.button);
    if (e.down) {
        if (pad_held_.count(key)) return;
        const auto path = settings_.pad_controls.find(e.button);
        std::optional<Control> c =
            path != settings_.pad_controls.end() ? controls.named(path->second) : std::nullopt;
        if (!c) return;  // not in this scene, or hidden
        if (c->press) queue_down({InputChange::Kind::press, c->path});
        pad_held_.emplace(key, std::move(*c));
        return;
    }
    auto it = pad_held_.find(key);
    if (it == pad_held_.end()) return;
    // A button is always still over its control: it clicks on the way up, as a tap does.
    const Control c = it->second;
    pad_held_.erase(it);
    if (c.press)
        let_go(c);
    else
        queued_.push_back({InputChange::Kind::click, c.path});
}

void InputMapping::pad_removed(std::int32_t pad) {
    for (auto it = pad_held_.begin(); it != pad_held_.end();) {
        if (it->first.first == pad) {
            // Only a press control hears of this; a Button held by the lost pad is dropped without
            // a click.
            let_go(it->second);
            it = pad_held_.erase(it);
        } else {
            ++it;
        }
    }
    set_back(pad_name(pad) + " start", false);
    set_back(pad_name(pad) + " back", false);
    pads_.erase(pad);
}

void InputMapping::set_back(std::string_view holder, bool held) {
    const bool before = !back_holders_.empty();
    if (held)
        back_holders_.emplace(holder);
    else
        back_holders_.erase(std::string(holder));
    const bool now = !back_holders_.empty();
    if (before == now) return;
    if (now)
        queue_down({InputChange::Kind::key, std::string(Input::back_key), 1});
    else
        queue_up({InputChange::Kind::key, std::string(Input::back_key), 0});
}

void InputMapping::queue_down(InputChange change) {
    auto same = [&](const InputChange& c) { return c.name == change.name; };
    if (auto it = std::find_if(deferred_.begin(), deferred_.end(), same); it != deferred_.end()) {
        deferred_.erase(it);
        return;
    }
    pressed_now_.insert(change.name);
    queued_.push_back(std::move(change));
}

void InputMapping::queue_up(InputChange change) {
    if (pressed_now_.count(change.name))
        deferred_.push_back(std::move(change));
    else
        queued_.push_back(std::move(change));
}

void InputMapping::release_all() {
    for (const auto& [id, p] : pointers_)
        if (p.control) let_go(*p.control);
    pointers_.clear();
    first_finger_.reset();
    for (const auto& [key, c] : pad_held_)
        let_go(c);
    pad_held_.clear();
    if (!back_holders_.empty()) {
        back_holders_.clear();
        queue_up({InputChange::Kind::key, std::string(Input::back_key), 0});
    }
    keys_.clear();
    keys_pressed_.clear();
    stick_tapped_.reset();
    drag_x_ = drag_y_ = 0;
    for (auto& [pad, sticks] : pads_)
        sticks.clear();
}

Stick InputMapping::stick(bool right) const {
    // The pad tilted furthest wins: two pads plugged in do not cancel each other out.
    Stick best;
    float best_length = 0;
    for (const auto& entry : pads_) {
        const auto& values = entry.second;  // a plain name: clang 14 lambdas cannot take bindings
        auto get = [&](PadAxis a) {
            auto it = values.find(a);
            return it == values.end() ? 0.0f : it->second;
        };
        const Stick s =
            without_dead_zone(right ? Stick{get(PadAxis::right_x), get(PadAxis::right_y)}
                                    : Stick{get(PadAxis::left_x), get(PadAxis::left_y)},
                              settings_.dead_zone);
        const float length = std::hypot(s.x, s.y);
        // Strictly greater: pads inside the dead zone have length 0 and never win, and on a tie
        // the lower pad id stays.
        if (length > best_length) {
            best = s;
            best_length = length;
        }
    }
    return best;
}

void InputMapping::axis(std::vector<InputChange>& out, std::string_view name, float value) {
    auto it = sent_.find(name);
    // An axis not yet sent counts as 0, so a first value of 0 is not reported.
    const float before = it == sent_.end() ? 0.0f : it->second;
    if (value == before) return;
    sent_[std::string(name)] = value;
    out.push_back({InputChange::Kind::axis, std::string(name), value});
}

std::vector<InputChange> InputMapping::take_changes() {
    std::vector<InputChange> out = std::move(queued_);
    queued_ = std::move(deferred_);
    deferred_.clear();
    pressed_now_.clear();
    auto keys = [&](Key a, Key b, Key c, Key d) {
        // Opposite keys held together cancel out. A key tapped since the last frame counts as
        // held for the frame ahead.
        auto on = [&](Key k) { return key_held(k) || keys_pressed_.count(k) != 0; };
        return static_cast<float>((on(a) || on(b)) - (on(c) || on(d)));
    };
    const Stick look = stick(true);
    Stick move = stick(false);
    // The on-screen joystick wins over the pads: the thumb on it is the player's choice now.
    if (const Pointer* p = stick_pointer())
        move = without_dead_zone(knob_of(*p), settings_.dead_zone);
    else if (stick_tapped_)
        move = without_dead_zone(*stick_tapped_, settings_.dead_zone);
    const float h = keys(Key::d, Key::right, Key::a, Key::left);
    const float v = keys(Key::w, Key::up, Key::s, Key::down);
    keys_pressed_.clear();
    stick_tapped_.reset();
    for (auto& entry : pointers_)
        entry.second.fresh = false;
    // The keys win over the sticks; up on a stick is forward.
    axis(out, axes::horizontal, h != 0 ? h : move.x);
    axis(out, axes::vertical, v != 0 ? v : 0.0f - move.y);  // never -0
    camera_axes(out, look);
    return out;
}

void InputMapping::camera_axes(std::vector<InputChange>& out, Stick look) {
    // The camera's axes are rates: at 1 the rig turns camera_degrees_per_frame this frame. The
    // right stick is one as it is; a drag is a distance, sent as the part of it this frame can
    // turn, the rest kept for the frames after. Right looks right, down looks down (unless
    // inverted).
    const double per_pixel = settings_.drag_degrees_per_pixel;
    if (!(per_pixel > 0) || !std::isfinite(per_pixel) || !std::isfinite(drag_x_) ||
        !std::isfinite(drag_y_))
        drag_x_ = drag_y_ = 0;  // a drag that cannot be measured turns nothing
    const double pixels_per_frame = settings_.camera_degrees_per_frame / per_pixel;  // full tilt
    const double most = settings_.max_waiting_degrees / per_pixel;
    drag_x_ = std::clamp(drag_x_, -most, most);
    drag_y_ = std::clamp(drag_y_, -most, most);
    auto spend = [&](double& waiting) {
        const double sent = std::clamp(waiting, -pixels_per_frame, pixels_per_frame);
        waiting -= sent;
        // Nothing left but the rounding of the division: none waits for a frame of its own.
        if (std::abs(waiting) < 1e-9) waiting = 0;
        return static_cast<float>(sent / pixels_per_frame);
    };
    const bool dragged = dragging_camera();
    const float x = dragged ? spend(drag_x_) : look.x;
    float y = dragged ? spend(drag_y_) : look.y;
    if (settings_.invert_vertical) y = 0.0f - y;  // never -0
    axis(out, axes::camera_yaw, x);
    axis(out, axes::camera_pitch, y);
}

void InputMapping::set_camera_degrees_per_frame(double degrees) {
    // A rig that cannot turn leaves the last sound value: a drag never divides by nothing.
    if (degrees > 0 && std::isfinite(degrees)) settings_.camera_degrees_per_frame = degrees;
}

std::optional<std::string> InputMapping::held_control() const {
    for (const auto& [id, p] : pointers_)
        if (p.control && !p.control->stick) return p.control->path;
    for (const auto& [key, c] : pad_held_)
        return c.path;
    return std::nullopt;
}

std::optional<HeldStick> InputMapping::held_stick() const {
    const Pointer* p = stick_pointer();
    if (!p) return std::nullopt;
    const Stick k = knob_of(*p);
    const float r = p->control->stick->radius;
    return HeldStick{p->control->path, k.x * r, k.y * r};
}

}  // namespace host::window
