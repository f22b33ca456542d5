#pragma once
// Interface widgets the game drives: texts, images with a fill, buttons with a click event. They
// only hold state headless; a window front-end draws them from the same fields.
#include <string>

#include "host/assets.hpp"
#include "host/component.hpp"
#include "host/event.hpp"
#include "host/math.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

/// A line or block of text on screen.
class Text : public Component {
public:
    std::string text;
    int font_size = 24;
    Color color;

    static void describe(TypeBuilder<Text>& t) {
        t.field("text", &Text::text);
        t.field("font_size", &Text::font_size);
        t.field("color", &Text::color);
    }
};

/// A picture, optionally shown only in part: fill_amount 0 shows nothing, 1 all of it.
class Image : public Component {
public:
    Sprite* sprite = nullptr;
    Color color;
    /// Filled images (progress bars, rings) show this share of the picture.
    bool filled = false;
    /// Whether a pointer on the picture stops there (and a control under it is not pressed). A
    /// screen-wide transition (a fade from black) sets it off, so the controls it passes over
    /// stay pressable while it plays.
    bool catches_pointers = true;
    /// When set, the picture and what is under it are drawn right after this object's widgets
    /// rather than where the tree puts them: a hint hand pointing at a control of a panel that
    /// opens over the hand's own screen (and under any panel that opens over that one).
    Ref<Object> drawn_over;

    /// In [0, 1], whatever level data set.
    [[nodiscard]] float fill_amount() const { return clamped(fill_); }
    /// Clamped to [0, 1] (not a number counts as 0).
    void set_fill_amount(float f) { fill_ = clamped(f); }
    /// Sizes the object's rectangle to the sprite's pixel size.
    void set_native_size();

    static void describe(TypeBuilder<Image>& t) {
        t.field("sprite", &Image::sprite);
        t.field("color", &Image::color);
        t.field("filled", &Image::filled);
        t.field("fill_amount", &Image::fill_);
        t.field("catches_pointers", &Image::catches_pointers);
        t.field("drawn_over", &Image::drawn_over);
    }

private:
    static float clamped(float f) { return f > 0 ? (f < 1 ? f : 1) : 0; }
    float fill_ = 1.0f;
};

/// A control the player taps. A click fires on_click when the button is interactable and live.
class Button : public Component {
public:
    bool interactable = true;
    Event on_click;
    /// The picture of the button (the toggles swap it).
    Image* image() const;

    /// Presses the button; false when it is not interactable or not active and enabled.
    bool click();

    static void describe(TypeBuilder<Button>& t) {
        t.field("interactable", &Button::interactable);
        t.field("on_click", &Button::on_click);
    }
};

/// Stacks its object's widgets one under the other from its top-left corner, in child order:
/// rows made at run time (a task list's) need no place of their own.
class VerticalLayoutGroup : public Component {
public:
    float spacing = 0;  // canvas units between rows
    float padding = 0;  // canvas units inside the edges

    static void describe(TypeBuilder<VerticalLayoutGroup>& t) {
        t.field("spacing", &VerticalLayoutGroup::spacing);
        t.field("padding", &VerticalLayoutGroup::padding);
    }
};

/// Where a canvas is drawn among the others: canvases are drawn in the order of their trees, and
/// one with a higher order after them (over them, and first under the pointer). On a canvas or on
/// the root of its tree; without one the order is 0. A prompt that must stay above every scene's
/// screens (the no-internet notice, whose tree is made before the scene's) sets a higher one.
class CanvasOrder : public Component {
public:
    int order = 0;

    static void describe(TypeBuilder<CanvasOrder>& t) { t.field("order", &CanvasOrder::order); }
};

}  // namespace host
