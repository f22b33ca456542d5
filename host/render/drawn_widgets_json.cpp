/*
 * Turns a laid-out widget list into a JSON array, one entry per widget in the same order, so that
 * the parent indexes stay valid. Controls are probed at their centre against the whole list, and
 * texts are measured through the caller's ink function. Nothing is drawn or changed here.
 */
#include "host/render/drawn_widgets_json.hpp"

#include <cmath>

#include "host/components/widgets.hpp"
#include "host/object.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/render/font.hpp"

namespace host::render {

namespace {

/// Pixels to a tenth: enough to aim at, and the same text for the same layout in every build.
double tenth(float v) {
    // Widened to double before the division, so that 12.34 comes out as 12.3 and not with the tail
    // of digits a float would bring.
    return std::round(static_cast<double>(v) * 10) / 10;
}

nlohmann::ordered_json rect_json(const Rect& r) {
    return nlohmann::ordered_json::array({tenth(r.x), tenth(r.y), tenth(r.w), tenth(r.h)});
}

const char* control_kind(const Object& o) {
    // The first match wins: an object with both a joystick and a Button is reported as a joystick.
    if (o.get_component<OnScreenJoystick>()) return "joystick";
    if (o.get_component<JoystickPress>()) return "press";
    if (o.get_component<Button>()) return "button";
    return nullptr;
}

nlohmann::ordered_json path_or_null(const Object* o) {
    return o ? nlohmann::ordered_json(o->path()) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json drawn_widgets_json(const std::vector<Widget>& widgets, const TextInk& ink) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Widget& w : widgets) {
        const Object& o = *w.object;
        const Rect& r = w.window_rect;
        nlohmann::ordered_json j;
        j["path"] = o.path();
        j["rect"] = rect_json(r);
        j["parent"] = w.parent;
        j["catches"] = catches_pointer(o);
        const char* kind = control_kind(o);
        j["button"] = kind != nullptr;
        if (kind) {
            j["control"] = kind;
            const auto* button = o.get_component<Button>();
            // A control without a Button has no such switch here and counts as interactable.
            j["interactable"] = !button || button->interactable;
            const float x = r.x + r.w / 2, y = r.y + r.h / 2;
            j["hit"] = path_or_null(pointer_target(widgets, x, y));
            const Widget* under = widget_under(widgets, x, y);
            // Compares the widget at the centre with this control itself. The key is left out when
            // they are the same, and null when no widget is found there.
            if (!under || under->object != &o)
                j["under"] = path_or_null(under ? under->object : nullptr);
        }
        // Only a Text the drawing writes: switched off, of no size or see-through, it shows
        // nothing.
        if (const auto* text = o.get_component<Text>(); text && text->enabled() &&
                                                        text->font_size > 0 && text->color.a > 0 &&
                                                        !text->text.empty()) {
            // The widget's scale comes in before rounding: size 14 at scale 1.5 asks for 21
            // pixels.
            const int px = pixel_size_of(static_cast<float>(text->font_size) * w.scale);
            j["text"] = text->text;
            j["font_px"] = px;
            // An empty ink function is allowed: the text and its pixel size are still written,
            // with a null extent.
            const auto drawn = ink ? ink(text->text, px, r) : std::nullopt;
            j["extent"] = drawn ? rect_json(*drawn) : nlohmann::ordered_json(nullptr);
        }
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace host::render
