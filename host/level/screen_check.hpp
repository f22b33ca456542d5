#pragma once
// The screens of a scene as a player meets them, checked by `chores check` before anyone plays:
// buttons under other widgets, texts that do not fit, texts over texts (see screen_rules.hpp).
//
// A scene is built as its data says, without bringing it to life (no script runs), and laid out
// at the reference size, 1920 x 1080: a 1920 x 1080 canvas at scale 1, so every number is in the
// level's own units. The screens checked are the start screen (what the data marks active), and
// for each object that starts inactive and holds widgets (a panel, a popup), the start screen
// with that object shown, and its inactive ancestors with it, one at a time. A fault is reported
// once, on the first screen that shows it, naming the object shown when it is not the start's.
#include <memory>
#include <string>
#include <vector>

#include "host/level/level_defs.hpp"

namespace host {

class Object;
class Runtime;

namespace render {
class Font;
class GlyphAtlas;
class TextLayout;
}  // namespace render

class ScreenCheck {
public:
    /// The reference size the screens are laid out at.
    static constexpr int reference_width = 1920;
    static constexpr int reference_height = 1080;

    /// Texts are measured with the font file; when it cannot be read that is a problem of its
    /// own on the first scene checked, and the other rules still run.
    explicit ScreenCheck(const std::string& font_file);
    ~ScreenCheck();
    ScreenCheck(const ScreenCheck&) = delete;
    ScreenCheck& operator=(const ScreenCheck&) = delete;

    /// Checks the screens of the scene whose root objects are roots (built in runtime beside
    /// others, which are left out), reporting against file.
    void check(const std::string& file, const Runtime& runtime, const std::vector<Object*>& roots,
               std::vector<Problem>& problems);

private:
    std::string font_problem_;
    std::unique_ptr<render::Font> font_;
    std::unique_ptr<render::GlyphAtlas> atlas_;
    std::unique_ptr<render::TextLayout> layout_;
};

}  // namespace host
