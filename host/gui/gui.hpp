#pragma once
// The immediate-mode interface of the gui pass (the frame's last component phase, on_gui): a
// component draws labels from its on_gui, and the runtime hands them to the screen. The labels of
// the last pass are kept, with the component that drew each, until the next pass begins, so tests,
// peeks and the state dump can read what was on screen after a frame.
//
// Drawing is only for the gui pass: a label asked for at any other time is not drawn, and the log
// gets an error line naming its text.
#include <string>
#include <vector>

#include "host/gui/screen.hpp"
#include "host/handle.hpp"
#include "host/platform/platform.hpp"

namespace host {

class Component;

/// What a label looks like, apart from its rectangle and text.
struct LabelStyle {
    TextAnchor alignment = TextAnchor::upper_left;
    int font_size = 0;
    Color color;
};

/// A label of the last gui pass and the component whose on_gui drew it.
struct DrawnLabel {
    Label label;
    Ref<Component> by;
};

class Gui {
public:
    /// Draws on the platform's screen and logs to its log, as they are when it draws.
    explicit Gui(const Platform& platform) : platform_(platform) {}

    /// Draws a label in this gui pass; false (and an error line) outside one.
    bool label(Rect rect, std::string text, const LabelStyle& style = {});

    /// The labels of the last gui pass, in the order they were drawn.
    [[nodiscard]] const std::vector<DrawnLabel>& labels() const { return drawn_; }
    /// True while the gui pass runs.
    [[nodiscard]] bool in_pass() const { return in_pass_; }

    // The runtime's side: a pass begins (the last one's labels are forgotten), each component's
    // hook is announced, and the pass ends.
    void begin_pass() {
        drawn_.clear();
        in_pass_ = true;
    }
    void drawing(Component* by) { by_ = by; }
    void end_pass() {
        in_pass_ = false;
        by_ = nullptr;
    }

private:
    const Platform& platform_;
    std::vector<DrawnLabel> drawn_;
    Component* by_ = nullptr;
    bool in_pass_ = false;
};

}  // namespace host
