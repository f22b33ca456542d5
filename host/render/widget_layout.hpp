#pragma once
// Where the interface's widgets land in a window, shared by the drawing and the pointer.
//
// Level data lays widgets out in canvas units. A canvas is the topmost object of a tree with a
// rectangle of some size (the menu's 1920 x 1080 root, say); its size is the screen it was laid
// out for. Every widget under it gives its `rect` as its lower-left corner and size from the
// canvas's lower-left corner (not its parent's), so a panel's button reads where it is seen. In a
// window of another size the canvas is scaled by one factor, the largest that fits, and centred, so
// nothing is cut off or stretched.
#include <functional>
#include <vector>

#include "host/math.hpp"

namespace host {
class Object;
class Runtime;
}  // namespace host

namespace host::render {

/// How canvas units map onto window pixels: x_px = x + u * scale; y_px = y + v * scale, both from
/// the window's upper-left corner (so y runs downwards).
struct CanvasFit {
    float scale = 1;
    float x = 0;
    float y = 0;
};

/// The fit of a canvas of w x h units into a window of width x height pixels (each at least 1).
[[nodiscard]] CanvasFit fit_canvas(float w, float h, int width, int height);

/// A widget as laid out for one frame.
struct Widget {
    Object* object = nullptr;
    /// In window pixels from the upper-left corner: x, y of its upper-left corner, w, h.
    Rect window_rect;
    /// Window pixels per canvas unit (a text's font size scales by it).
    float scale = 1;
    /// How many widget ancestors it has: the canvas is 0.
    int depth = 0;
    /// The nearest widget ancestor's place in the same list; -1 for a canvas.
    int parent = -1;
};

/// Every widget active in the world with a rectangle of some size, in drawing order: tree order
/// over the roots, a parent before its children, so a later widget is drawn over an earlier one;
/// a subtree whose Image is `drawn_over` an object comes right after that object's subtree (at the
/// end of its root when that object is not laid out).
[[nodiscard]] std::vector<Widget> lay_out_widgets(const Runtime& rt, int width, int height);
/// The same into out (emptied first), which keeps its room from frame to frame.
void lay_out_widgets(const Runtime& rt, int width, int height, std::vector<Widget>& out);
/// Which objects a layout shows: those it is true of whose ancestors are shown too. The window
/// and the scenarios show what is active in the world; the level check, which builds a scene
/// without bringing it to life, shows what its data marks active (and one hidden panel at a time).
using ShownTest = std::function<bool(const Object&)>;
/// The layout of the objects shown, into out (emptied first).
void lay_out_widgets(const Runtime& rt, int width, int height, std::vector<Widget>& out,
                     const ShownTest& shown);

/// The circle an on-screen joystick's ring frames, in window pixels: the largest that fits in its
/// rectangle, centred on it.
struct Ring {
    float x = 0, y = 0, radius = 0;
};
[[nodiscard]] Ring ring_in(const Rect& window_rect);

/// The laid-out widget of o; null when o is not laid out (inactive, or no widget).
[[nodiscard]] const Widget* widget_of(const std::vector<Widget>& widgets, const Object* o);

/// Moves root's widget and every widget under it by (dx, dy) window pixels: a knob under a thumb.
void move_subtree(std::vector<Widget>& widgets, const Object* root, float dx, float dy);

/// Whether a press on o's widget stops there: it has an Image that catches pointers, a Button, a
/// JoystickPress or an OnScreenJoystick.
[[nodiscard]] bool catches_pointer(const Object& o);

/// The control a pointer at window pixel (x, y) lands on: the topmost widget under it that catches
/// pointers (it has an Image that catches pointers, a Button, a JoystickPress or an
/// OnScreenJoystick), then the nearest object from it upwards that has one of the last three. Null
/// when the pointer is on no widget that catches it, or the one it is on belongs to no control: a
/// panel over a button hides the button. A joystick takes only what lands inside its ring: a press
/// in a corner of its rectangle is passed on to what lies under it (the camera pad, most often).
[[nodiscard]] Object* pointer_target(const std::vector<Widget>& widgets, float x, float y);

/// The topmost widget under window pixel (x, y) that catches pointers, whether or not it belongs
/// to a control: what takes a press there. Null when none does.
[[nodiscard]] const Widget* widget_under(const std::vector<Widget>& widgets, float x, float y);

}  // namespace host::render
