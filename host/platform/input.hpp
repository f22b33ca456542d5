#pragma once
// Keys held, named virtual axes (the on-screen joystick and camera pad) and the multi-touch switch.
// Headless runs set them from the scenario; a window front-end sets them from real devices.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "host/input_names.hpp"

namespace host {

class Input {
public:
    /// The back key of the phone; "Escape" on a desktop.
    static constexpr std::string_view back_key = input_names::back_key;

    [[nodiscard]] bool key_held(std::string_view key) const {
        return held_.find(key) != held_.end();
    }
    /// Held now and not at the end of the last frame: true for the one frame a press starts in,
    /// so a handler that reacts to the press does it once however long the key is held.
    [[nodiscard]] bool key_down(std::string_view key) const {
        return key_held(key) && held_at_frame_end_.find(key) == held_at_frame_end_.end();
    }
    /// Held at the end of the last frame and not now: the frame a press ends in.
    [[nodiscard]] bool key_up(std::string_view key) const {
        return !key_held(key) && held_at_frame_end_.find(key) != held_at_frame_end_.end();
    }
    /// The runtime calls it as each frame ends: what is held now is the next frame's "before".
    void end_frame() { held_at_frame_end_ = held_; }
    void set_key(std::string_view key, bool held) {
        if (held)
            held_.emplace(key);
        else if (auto it = held_.find(key); it != held_.end())
            held_.erase(it);
    }
    /// Value of a named axis in [-1, 1]; 0 for an axis never set.
    [[nodiscard]] float axis(std::string_view name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void set_axis(std::string_view name, float value) {
        axes_[std::string(name)] = value < -1 ? -1 : (value > 1 ? 1 : value);
    }
    [[nodiscard]] bool multi_touch() const { return multi_touch_; }
    void set_multi_touch(bool on) { multi_touch_ = on; }
    [[nodiscard]] const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
    [[nodiscard]] const std::set<std::string, std::less<>>& keys_held() const { return held_; }

private:
    std::set<std::string, std::less<>> held_;
    std::set<std::string, std::less<>> held_at_frame_end_;
    std::map<std::string, float, std::less<>> axes_;
    bool multi_touch_ = false;
};

}  // namespace host
