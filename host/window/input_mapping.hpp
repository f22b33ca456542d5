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

/// An on-screen joystick's ring in window pixels: its centre and radius.
struct StickRing {
    float x = 0, y = 0, radius = 0;
};

/// A control of the interface: its object's path, and how it is worked.
struct Control {
    std::string path;
    /// A press control (JoystickPress): pressed when the pointer goes down, released when it
    /// lifts. Otherwise a Button: clicked when the pointer lifts still over it.
    bool press = false;
    /// An on-screen joystick: the pointer on it walks, by its offset from the ring's centre.
    std::optional<StickRing> stick;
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
    /// A stick (a gamepad's, or the on-screen joystick's knob, in ring radii) nearer its centre
    /// than this counts as let go; past it the tilt is scaled so the dead zone's edge is 0 and
    /// full tilt still 1.
    float dead_zone = 0.2f;
    /// Degrees a drag of one pixel turns the camera, whether it takes one frame or many. The
    /// default turns a slow drag as far as the camera always did.
    double drag_degrees_per_pixel = 0.3;
    /// Down on the mouse, a finger or the right stick looks up instead of down.
    bool invert_vertical = false;
    /// Degrees the camera rig turns in one logic frame with its axis at full tilt (its
    /// orbit_speed times the frame time): what one pixel's turn is as an axis value.
    double camera_degrees_per_frame = 120 * 0.02;
    /// A drag's turn waiting to be sent, at most this many degrees (one whole turn): a pointer
    /// jumping across the window leaves no backlog that spins the camera for seconds.
    double max_waiting_degrees = 360;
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

/// The on-screen joystick a pointer holds: its path, and where its knob is drawn, in window
/// pixels from the ring's centre (y downwards), never outside the ring.
struct HeldStick {
    std::string path;
    float x = 0, y = 0;
    friend bool operator==(const HeldStick&, const HeldStick&) = default;
};

class InputMapping {
public:
    explicit InputMapping(MappingSettings settings = {}) : settings_(settings) {}

    /// Takes in one device event between logic frames. `controls` is asked which control a
    /// pointer or a button works; with multi_touch off only the first finger down counts.
    void handle(const DeviceEvent& event, Controls& controls, bool multi_touch);

    /// What to tell the game before the next logic frame: the controls worked and keys changed
    /// since the last call, in order, then each axis whose value changed. A key, press control
    /// or joystick both pressed and let go since the last call is told pressed now and let go at
    /// the next call, so the frame between sees the press.
    [[nodiscard]] std::vector<InputChange> take_changes();

    /// The control a pointer or a gamepad button holds down (the drawing shows it pressed); the
    /// first of them when several do. An on-screen joystick is not one: see held_stick.
    [[nodiscard]] std::optional<std::string> held_control() const;

    /// The on-screen joystick a pointer holds, with its knob; the first pointer on it drives it,
    /// another one landing on the ring meanwhile does nothing.
    [[nodiscard]] std::optional<HeldStick> held_stick() const;

    /// Lets go of everything held: each press control held is released, no Button is clicked.
    void release_all();

    /// The rig's turn in one logic frame at full tilt, as settings().camera_degrees_per_frame:
    /// the play loop passes the live rig's, which the level data may set.
    void set_camera_degrees_per_frame(double degrees);
    [[nodiscard]] const MappingSettings& settings() const { return settings_; }
    /// Whether a drag's turn is still to be sent to the camera.
    [[nodiscard]] bool dragging_camera() const { return drag_x_ != 0 || drag_y_ != 0; }

private:
    struct Pointer {
        std::optional<Control> control;  // none: it drags the camera (unless idle)
        float x = 0, y = 0;
        bool idle = false;  // landed on a joystick another pointer drives: does nothing
        bool fresh = true;  // went down since the last take_changes
    };
    /// A pointer on a joystick: its knob's offset from the ring's centre, in ring radii.
    [[nodiscard]] static Stick knob_of(const Pointer& p);
    [[nodiscard]] const Pointer* stick_pointer() const;
    void pointer_down(const PointerDown& e, Controls& controls, bool multi_touch);
    void pointer_move(const PointerMove& e);
    void pointer_up(const PointerUp& e, Controls& controls);
    void pad_button(const PadButtonChange& e, Controls& controls);
    void pad_removed(std::int32_t pad);
    void set_back(std::string_view holder, bool held);
    void let_go(const Control& c) {
        if (c.press) queue_up({InputChange::Kind::release, c.path});
    }
    /// A press or a key going down; one let go earlier in the same frame and not yet told is
    /// taken back instead, so the game sees it held throughout.
    void queue_down(InputChange change);
    /// A release or a key let go; one pressed since the last take_changes waits for the next.
    void queue_up(InputChange change);
    [[nodiscard]] bool key_held(Key k) const { return keys_.count(k) != 0; }
    [[nodiscard]] Stick stick(bool right) const;
    void axis(std::vector<InputChange>& out, std::string_view name, float value);

    MappingSettings settings_;
    std::set<Key> keys_;
    std::set<Key> keys_pressed_;          // went down since the last take_changes
    std::set<std::string> back_holders_;  // the keyboard's Escape, each pad's back buttons
    std::map<PointerId, Pointer> pointers_;
    std::optional<std::int64_t> first_finger_;  // the finger that counts without multi-touch
    std::map<std::pair<std::int32_t, PadButton>, Control> pad_held_;
    std::map<std::int32_t, std::map<PadAxis, float>> pads_;
    // Pixels dragged and not yet sent to the camera: a frame sends at most full tilt, the rest
    // waits for the next, so the turn is the drag's distance however fast it was.
    double drag_x_ = 0, drag_y_ = 0;
    void camera_axes(std::vector<InputChange>& out, Stick look);
    std::vector<InputChange> queued_;
    std::vector<InputChange> deferred_;  // let go too soon: told at the next take_changes
    std::set<std::string> pressed_now_;  // pressed or held down since the last take_changes
    std::optional<Stick> stick_tapped_;  // a joystick let go of since the last take_changes
    std::map<std::string, float, std::less<>> sent_;  // each axis's value as last told
};

}  // namespace host::window
