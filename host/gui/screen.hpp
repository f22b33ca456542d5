#pragma once
// The screen the game is shown on: its size in pixels, and the immediate-mode labels of the gui
// pass drawn onto it. A window front-end draws each label as it comes; the headless screen only
// keeps the size a test or scenario gave it and counts what it was asked to draw (the runtime's
// Gui keeps the labels of the last pass, headless or not).
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/math.hpp"

namespace host {

/// Where a label's text sits in its rectangle.
enum class TextAnchor {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right,
};

[[nodiscard]] std::string_view anchor_name(TextAnchor a);

/// One immediate-mode label: its rectangle in pixels from the screen's upper-left corner, y
/// downwards (unlike a widget's rect, which counts from the lower left), how its text is laid in
/// it, and the text. A font size of 0 or less is drawn at the screen's default size.
struct Label {
    Rect rect;
    TextAnchor alignment = TextAnchor::upper_left;
    int font_size = 0;
    Color color;
    std::string text;
};

class Screen {
public:
    virtual ~Screen() = default;
    /// In pixels, at least 1 each.
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    /// Draws the label for the gui pass that runs.
    virtual void draw_label(const Label& label) = 0;
};

/// A landscape phone screen of 1920 x 1080 pixels unless told otherwise.
class HeadlessScreen : public Screen {
public:
    static constexpr int default_width = 1920;
    static constexpr int default_height = 1080;
    /// The largest width or height it takes (as a sprite's).
    static constexpr int max_size = 65536;

    [[nodiscard]] int width() const override { return width_; }
    [[nodiscard]] int height() const override { return height_; }
    /// Each clamped to [1, max_size].
    void set_size(int width, int height) {
        width_ = std::clamp(width, 1, max_size);
        height_ = std::clamp(height, 1, max_size);
    }
    void draw_label(const Label&) override { ++labels_drawn; }

    /// Labels drawn since it was made.
    std::uint64_t labels_drawn = 0;

private:
    int width_ = default_width;
    int height_ = default_height;
};

}  // namespace host
