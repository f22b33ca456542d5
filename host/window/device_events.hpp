#pragma once
// What the window's devices report, in the game's own terms and without SDL: the keys it listens
// to, pointers (the mouse's left button, each finger) in window pixels, gamepad buttons and sticks,
// the window's size and its closing. The window turns its system's events into these; tests make
// them by hand.
#include <cstdint>
#include <optional>
#include <variant>

namespace host::window {

/// The physical keys the game listens to; each is tracked on its own, so W and Up held together
/// and one let go still drive the axis.
enum class Key { w, a, s, d, up, down, left, right, escape, f12 };

/// A gamepad's buttons by position: south (A on most pads), east, west, north, and the two menu
/// buttons.
enum class PadButton { south, east, west, north, start, back };

/// A gamepad's stick axes, each in [-1, 1]; y grows downwards, as the pads report it.
enum class PadAxis { left_x, left_y, right_x, right_y };

struct KeyChange {
    Key key;
    bool down = true;
};

/// Which pointer: the mouse, or one finger by the id its touch screen gave it.
struct PointerId {
    bool finger = false;
    std::int64_t id = 0;
    friend bool operator==(const PointerId&, const PointerId&) = default;
    friend auto operator<=>(const PointerId&, const PointerId&) = default;
};

/// x, y in window pixels from the upper-left corner (those of the drawable, on a display that
/// scales).
struct PointerDown {
    PointerId pointer;
    float x = 0, y = 0;
};
struct PointerMove {
    PointerId pointer;
    float x = 0, y = 0;
};
struct PointerUp {
    PointerId pointer;
    float x = 0, y = 0;
};

/// `pad` is the id the system gave the controller when it was plugged in.
struct PadButtonChange {
    std::int32_t pad = 0;
    PadButton button = PadButton::south;
    bool down = true;
};
struct PadAxisChange {
    std::int32_t pad = 0;
    PadAxis axis = PadAxis::left_x;
    float value = 0;
};
/// The controller was unplugged: whatever it held lets go.
struct PadRemoved {
    std::int32_t pad = 0;
};

/// The drawable's new size in pixels.
struct Resized {
    int width = 1, height = 1;
};
/// The window lost the keyboard: what was held lets go, as it would never hear the keys come up.
struct FocusLost {};
/// The window's close button, or the system asking the program to end.
struct CloseRequested {};

using DeviceEvent = std::variant<KeyChange, PointerDown, PointerMove, PointerUp, PadButtonChange,
                                 PadAxisChange, PadRemoved, Resized, FocusLost, CloseRequested>;

/// Where a play loop's events come from: the window, or a test's script.
class EventSource {
public:
    virtual ~EventSource() = default;
    /// The next event waiting, or nullopt when none is.
    virtual std::optional<DeviceEvent> next_event() = 0;
};

}  // namespace host::window
