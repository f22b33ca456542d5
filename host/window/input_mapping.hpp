#pragma once
// From the devices to what the runtime's Input and the interface's controls are told: keys and
// sticks become the move and camera axes, a drag off the controls turns the camera, the mouse and
// fingers work the control under them as a thumb would, gamepad buttons work the controls the game
// names for them.
// Pure: it knows the interface only through Controls, so it is tested without a window.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_names.hpp"
#include "host/window/device_events.hpp"

namespace host::window {

/// A control of the interface: its object's path, and how it is worked.
struct Control {
    std::string path;
    /// A press control (JoystickPress): pressed when the pointer goes down, released when it
    /// lifts. Otherwise a Button: clicked when the pointer lifts still over it.
    bool press = false;
};

/// The interface as it is between two logic frames.
class Controls {
public:
    virtual ~Controls() = default;
    /// The control a pointer at window pixel (x, y) lands on; nullopt when none.
    [[nodiscard]] virtual std::optional<Control> at(float x, float y) = 0;
    /// The control at this object path, when the scene has it active.
    [[nodiscard]] virtual std::optional<Control> named(std::string_view path) = 0;
};

/// One thing to tell the game, in the order the devices did it.
struct InputChange {
    enum class Kind { axis, key, press, release, click };
    Kind kind = Kind::axis;
    std::string name;  // the axis, the key, or the control's path
    float value = 0;   // an axis's value; a key: 1 held, 0 let go
    friend bool operator==(const InputChange&, const InputChange&) = default;
};

/// The axes it drives: those the character package's controller and camera rig read.
namespace axes {
inline constexpr std::string_view horizontal = input_names::horizontal;
inline constexpr std::string_view vertical = input_names::vertical;
inline constexpr std::string_view camera_yaw = input_names::camera_horizontal;
inline constexpr std::string_view camera_pitch = input_names::camera_vertical;
}  // namespace axes

struct MappingSettings {
    /// A stick nearer its centre than this counts as let go; past it the tilt is scaled so the
    /// dead zone's edge is 0 and full tilt still 1.
    float dead_zone = 0.2f;
    /// Pixels a drag moves in one logic frame for the camera's axis at full tilt.
    float drag_full_tilt_pixels = 8;
    /// The control (its object's path) each gamepad button works; a button without one works
    /// nothing. The game names its own interface's controls here; start and back are always the
    /// back key.
    std::map<PadButton, std::string> pad_controls;
};

/// A stick's two axes with the dead zone taken out, the direction kept.
struct Stick {
    float x = 0, y = 0;
};
[[nodiscard]] Stick without_dead_zone(Stick s, float dead_zone);

class InputMapping {
public:
    explicit InputMapping(MappingSettings settings = {}) : settings_(settings) {}

    /// Takes in one device event between logic frames. `controls` is asked which control a
    /// pointer or a button works; with multi_touch off only the first finger down counts.
    void handle(const DeviceEvent& event, Controls& controls, bool multi_touch);

    /// What to tell the game before the next logic frame: the controls worked and keys changed
    /// since the last call, in order, then each axis whose value changed.
    [[nodiscard]] std::vector<InputChange> take_changes();

    /// The control a pointer or a gamepad button holds down (the drawing shows it pressed); the
    /// first of them when several do.
    [[nodiscard]] std::optional<std::string> held_control() const;

    /// Lets go of everything held: each press control held is released, no Button is clicked.
    void release_all();

private:
    struct Pointer {
        std::optional<Control> control;  // none: it drags the camera
        float x = 0, y = 0;
    };
    void pointer_down(const PointerDown& e, Controls& controls, bool multi_touch);
    void pointer_move(const PointerMove& e);
    void pointer_up(const PointerUp& e, Controls& controls);
    void pad_button(const PadButtonChange& e, Controls& controls);
    void pad_removed(std::int32_t pad);
    void set_back(std::string_view holder, bool held);
    void let_go(const Control& c) {
        if (c.press) queued_.push_back({InputChange::Kind::release, c.path});
    }
    [[nodiscard]] bool key_held(Key k) const { return keys_.count(k) != 0; }
    [[nodiscard]] Stick stick(bool right) const;
    void axis(std::vector<InputChange>& out, std::string_view name, float value);

    MappingSettings settings_;
    std::set<Key> keys_;
    std::set<std::string> back_holders_;  // the keyboard's Escape, each pad's back buttons
    std::map<PointerId, Pointer> pointers_;
    std::optional<std::int64_t> first_finger_;  // the finger that counts without multi-touch
    std::map<std::pair<std::int32_t, PadButton>, Control> pad_held_;
    std::map<std::int32_t, std::map<PadAxis, float>> pads_;
    float drag_x_ = 0, drag_y_ = 0;  // pixels dragged since the last logic frame
    std::vector<InputChange> queued_;
    std::map<std::string, float, std::less<>> sent_;  // each axis's value as last told
};

}  // namespace host::window
