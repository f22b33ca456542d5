/*
 * Lays a scene out once as it starts and once more for each inactive object that holds widgets,
 * and runs the screen rules on each layout. The font, atlas and text layout are built once, in the
 * constructor, and serve later check calls. Within a call, the set of opened objects decides what
 * the layout shows, and the set of reported faults keeps repeats out.
 */
#include "host/level/screen_check.hpp"

#include <set>
#include <unordered_set>
#include <utility>

#include "host/level/screen_rules.hpp"
#include "host/object.hpp"
#include "host/quote.hpp"
#include "host/render/font.hpp"
#include "host/render/glyph_atlas.hpp"
#include "host/render/text_layout.hpp"
#include "host/render/widget_layout.hpp"
#include "host/runtime.hpp"

namespace host {

namespace {

bool holds_widgets(const Object& o) {
    if (o.rect.w > 0 && o.rect.h > 0) return true;
    for (const auto& c : o.children())
        if (holds_widgets(*c)) return true;
    return false;
}

/// The objects under o (o too) that start inactive and hold widgets, in tree order.
void find_hidden_panels(const Object& o, std::vector<const Object*>& out) {
    if (!holds_widgets(o)) return;
    // The walk goes on below an inactive object, so a hidden popup inside a hidden panel gets its
    // own entry, after the panel's.
    if (!o.active_self()) out.push_back(&o);
    for (const auto& c : o.children())
        find_hidden_panels(*c, out);
}

}  // namespace

ScreenCheck::ScreenCheck(const std::string& font_file) {
    font_ = render::Font::open(font_file, font_problem_);
    if (!font_) return;
    atlas_ = std::make_unique<render::GlyphAtlas>(*font_);
    layout_ = std::make_unique<render::TextLayout>(*atlas_);
}

// Defaulted here because the unique_ptr members need the complete render types, which the header
// only forward-declares.
ScreenCheck::~ScreenCheck() = default;

void ScreenCheck::check(const std::string& file, const Runtime& runtime,
                        const std::vector<Object*>& roots, std::vector<Problem>& problems) {
    if (!font_problem_.empty()) {
        add_problem(problems, {file, "", "", font_problem_ + ": its texts are not measured"});
        // Cleared so that later scenes do not repeat it.
        font_problem_.clear();
    }
    const std::unordered_set<const Object*> own_roots(roots.begin(), roots.end());
    std::vector<const Object*> hidden;
    for (const Object* r : roots)
        find_hidden_panels(*r, hidden);

    std::unordered_set<const Object*> opened;  // shown on this screen though the data hides them
    const render::ShownTest shown = [&](const Object& o) {
        if (!o.parent() && !own_roots.count(&o)) return false;  // another scene's
        return o.active_self() || opened.count(&o) > 0;
    };
    std::set<std::pair<const Object*, std::string>> reported;
    std::vector<render::Widget> widgets;
    std::vector<ScreenFinding> findings;
    auto check_screen = [&](const Object* panel) {
        render::lay_out_widgets(runtime, reference_width, reference_height, widgets, shown);
        findings.clear();
        find_covered_buttons(widgets, findings);
        if (layout_) find_texts_out_of_bounds(widgets, *layout_, findings);
        find_overlapping_texts(widgets, layout_.get(), findings);
        for (ScreenFinding& f : findings) {
            // Compared before the panel's path is added to the message; with it, the same fault
            // would count as new on each screen.
            if (!reported.emplace(f.object, f.message).second) continue;
            if (panel) f.message += " (with " + escaped(panel->path()) + " shown)";
            add_problem(problems, {file, escaped(f.object->path()), "", std::move(f.message)});
        }
    };
    check_screen(nullptr);
    for (const Object* panel : hidden) {
        // With B inactive inside inactive A, the screen for A opens A alone and the screen for B
        // opens both. The shown test holds this set by reference, so the next layout sees the
        // change.
        opened.clear();
        for (const Object* o = panel; o; o = o->parent())
            if (!o->active_self()) opened.insert(o);
        check_screen(panel);
    }
}

}  // namespace host
