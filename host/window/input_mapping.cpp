#include "host/window/input_mapping.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "host/platform/input.hpp"

namespace host::window {

namespace {

std::string pad_name(std::int32_t pad) {
    return "pad " + std::to_string(pad);
}

float clamp_unit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

Stick without_dead_zone(Stick s, float dead_zone) {
    const float length = std::hypot(s.x, s.y);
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
                if (e.down)
                    keys_.insert(e.key);
                else
                    keys_.erase(e.key);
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
    if (p.control && p.control->press)
        queued_.push_back({InputChange::Kind::press, p.control->path});
    pointers_.emplace(e.pointer, std::move(p));
}

void InputMapping::pointer_move(const PointerMove& e) {
    auto it = pointers_.find(e.pointer);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    if (!p.control) {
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
    if (!p.control) {
        drag_x_ += e.x - p.x;
        drag_y_ += e.y - p.y;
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
        if (c->press) queued_.push_back({InputChange::Kind::press, c->path});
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
    if (before != now)
        queued_.push_back({InputChange::Kind::key, std::string(Input::back_key), now ? 1.0f : 0});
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
        queued_.push_back({InputChange::Kind::key, std::string(Input::back_key), 0});
    }
    keys_.clear();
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
        if (length > best_length) {
            best = s;
            best_length = length;
        }
    }
    return best;
}

void InputMapping::axis(std::vector<InputChange>& out, std::string_view name, float value) {
    auto it = sent_.find(name);
    const float before = it == sent_.end() ? 0.0f : it->second;
    if (value == before) return;
    sent_[std::string(name)] = value;
    out.push_back({InputChange::Kind::axis, std::string(name), value});
}

std::vector<InputChange> InputMapping::take_changes() {
    std::vector<InputChange> out = std::move(queued_);
    queued_.clear();
    auto keys = [&](Key a, Key b, Key c, Key d) {
        // Opposite keys held together cancel out.
        return static_cast<float>((key_held(a) || key_held(b)) - (key_held(c) || key_held(d)));
    };
    const Stick move = stick(false), look = stick(true);
    const float h = keys(Key::d, Key::right, Key::a, Key::left);
    const float v = keys(Key::w, Key::up, Key::s, Key::down);
    // The keys win over the stick; up on a stick is forward.
    axis(out, axes::horizontal, h != 0 ? h : move.x);
    axis(out, axes::vertical, v != 0 ? v : 0.0f - move.y);  // never -0
    // A drag turns the camera like the right stick: right looks right, down looks down.
    const float full = std::max(settings_.drag_full_tilt_pixels, 1e-3f);
    const bool dragged = drag_x_ != 0 || drag_y_ != 0;
    axis(out, axes::camera_yaw, dragged ? clamp_unit(drag_x_ / full) : look.x);
    axis(out, axes::camera_pitch, dragged ? clamp_unit(drag_y_ / full) : look.y);
    drag_x_ = drag_y_ = 0;
    return out;
}

std::optional<std::string> InputMapping::held_control() const {
    for (const auto& [id, p] : pointers_)
        if (p.control) return p.control->path;
    for (const auto& [key, c] : pad_held_)
        return c.path;
    return std::nullopt;
}

}  // namespace host::window
