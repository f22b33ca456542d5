#pragma once
// A check over one screenshot's sidecar (what `chores play` writes beside each F12 picture; see
// app/play_sidecar.hpp): what a person looking at that frame would find wrong.
// - covered: a visible control whose centre the pointer's hit test gives to something else. A
//   control wholly hidden under a modal panel is no fault when a control a person can press is
//   drawn over the panel (the story's OK over the HUD, say), or the panel is a screen of its own
//   over the whole window (loading, a count-in): nothing of what is under it shows;
// - spilling: a text whose glyphs reach out of its own rectangle;
// - marker: in the house, a way-finding marker the frame lists that is not on the screen.
// Each fault is printed with the screenshot's file name, so a run's report says where to look.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"

namespace frame_check {

struct Fault {
    std::string kind;  // covered, spilling, marker
    std::string path;  // the widget's (empty for a marker)
    std::string what;  // said for a person

    [[nodiscard]] bool is(const std::string& k, const std::string& p) const {
        return kind == k && path == p;
    }
};

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

inline std::optional<Box> box_of(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 4) return std::nullopt;
    for (const auto& v : j)
        if (!v.is_number()) return std::nullopt;
    return Box{j[0].get<double>(), j[1].get<double>(), j[2].get<double>(), j[3].get<double>()};
}

inline bool encloses(const Box& outer, const Box& inner, double slack = 0) {
    return outer.x - slack <= inner.x && outer.y - slack <= inner.y &&
           outer.x + outer.w + slack >= inner.x + inner.w &&
           outer.y + outer.h + slack >= inner.y + inner.h;
}

inline std::string box_text(const Box& b) {
    std::ostringstream s;
    s << "[" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "]";
    return s.str();
}

/// Whether widget i lies in the subtree of widget root (itself included).
inline bool in_subtree(const nlohmann::json& widgets, int i, int root) {
    for (int guard = 0; i >= 0 && guard <= static_cast<int>(widgets.size()); ++guard) {
        if (i == root) return true;
        i = widgets[static_cast<std::size_t>(i)].value("parent", -1);
    }
    return false;
}

/// Whether a control drawn after widget m (over it) is its own under the hit test: a person
/// facing the panel m has something to press.
inline bool control_over(const nlohmann::json& widgets, std::size_t m) {
    for (std::size_t i = m + 1; i < widgets.size(); ++i) {
        const auto& w = widgets[i];
        if (w.value("button", false) && w.contains("hit") && w["hit"] == w["path"]) return true;
    }
    return false;
}

/// The topmost widget of that path whose rectangle holds (x, y); -1 when none does.
inline int topmost_at(const nlohmann::json& widgets, const std::string& path, double x, double y) {
    for (int i = static_cast<int>(widgets.size()) - 1; i >= 0; --i) {
        const auto& w = widgets[static_cast<std::size_t>(i)];
        const auto b = box_of(w.value("rect", nlohmann::json()));
        if (b && w.value("path", "") == path && x >= b->x && y >= b->y && x < b->x + b->w &&
            y < b->y + b->h)
            return i;
    }
    return -1;
}

/// Every fault of the frame a sidecar describes. A sidecar that does not read as one is a fault
/// of its own (kind `sidecar`), never a pass.
inline std::vector<Fault> faults_of(const nlohmann::json& sidecar) {
    std::vector<Fault> out;
    const auto window = sidecar.value("window", nlohmann::json());
    const auto& widgets = sidecar.contains("widgets") ? sidecar["widgets"] : nlohmann::json();
    if (!window.is_array() || window.size() != 2 || !window[0].is_number() ||
        !window[1].is_number() || !widgets.is_array()) {
        out.push_back({"sidecar", "", "no window size or widget list"});
        return out;
    }
    // Every widget as the sidecar's writer gives it, so that nothing below reads a wrong type or
    // a parent out of the list.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const auto& w = widgets[i];
        const bool sound =
            w.is_object() && w.contains("path") && w["path"].is_string() && w.contains("rect") &&
            box_of(w["rect"]) && w.contains("parent") && w["parent"].is_number_integer() &&
            w["parent"].get<long long>() >= -1 &&
            w["parent"].get<long long>() < static_cast<long long>(i) &&
            (!w.contains("text") || w["text"].is_string()) &&
            (!w.contains("under") || w["under"].is_string() || w["under"].is_null()) &&
            (!w.contains("button") || w["button"].is_boolean()) &&
            (!w.contains("catches") || w["catches"].is_boolean());
        if (!sound) {
            out.push_back(
                {"sidecar", "",
                 "widget " + std::to_string(i) + " does not read: " + w.dump().substr(0, 200)});
            return out;
        }
    }
    const Box screen{0, 0, window[0].get<double>(), window[1].get<double>()};
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const auto& w = widgets[i];
        const std::string path = w.value("path", "");
        const auto rect = box_of(w["rect"]);
        const double cx = rect->x + rect->w / 2, cy = rect->y + rect->h / 2;
        const bool on_screen = cx >= 0 && cy >= 0 && cx < screen.w && cy < screen.h;
        const auto hit = w.value("hit", nlohmann::json());
        // A control of its own inside it (a press area on a button) takes the press as a part
        // of it.
        const bool own =
            hit == path || (hit.is_string() && hit.get<std::string>().rfind(path + "/", 0) == 0);
        if (w.value("button", false) && on_screen && !own) {
            const std::string under =
                w.contains("under") && w["under"].is_string() ? w["under"].get<std::string>() : "";
            const int cover = under.empty() ? -1 : topmost_at(widgets, under, cx, cy);
            // Wholly hidden under a canvas's panel of another subtree (what takes the press, or
            // one of its ancestors) that stops the pointer itself, and that is either a screen of
            // its own over the whole window (the loading screen, a count-in's blocker: nothing
            // under it shows) or has a control a person can press drawn over it.
            // The hiding piece may be the panel itself or one inside it (a result panel's
            // backdrop over the whole window, under the panel's own buttons).
            bool hidden = false;
            for (int m = cover; m >= 0 && !hidden;
                 m = widgets[static_cast<std::size_t>(m)].value("parent", -1)) {
                const auto& mw = widgets[static_cast<std::size_t>(m)];
                const int up = mw.value("parent", -1);
                if (up < 0) {
                    // Another canvas's own shade over the whole window (a prompt drawn over
                    // every screen) hides all of the canvases under it.
                    const auto cb = box_of(mw.value("rect", nlohmann::json()));
                    hidden = cb && mw.value("catches", false) && encloses(*cb, screen) &&
                             !in_subtree(widgets, static_cast<int>(i), m);
                    break;
                }
                // A modal is one of a canvas's own panels, not a piece inside another panel.
                const bool modal = widgets[static_cast<std::size_t>(up)].value("parent", 0) < 0;
                const auto hides = [&](const nlohmann::json& piece) {
                    const auto b = box_of(piece.value("rect", nlohmann::json()));
                    return b && piece.value("catches", false) && encloses(*b, *rect) &&
                           (encloses(*b, screen) ||
                            control_over(widgets, static_cast<std::size_t>(m)));
                };
                hidden = modal && !in_subtree(widgets, static_cast<int>(i), m) &&
                         (hides(mw) || hides(widgets[static_cast<std::size_t>(cover)]));
            }
            if (!hidden) {
                std::ostringstream s;
                s << path << " is covered at its centre (" << cx << ", " << cy << ") by "
                  << (under.empty() ? "nothing that takes a press" : under);
                out.push_back({"covered", path, s.str()});
            }
        }
        if (w.contains("extent") && w["extent"].is_array()) {
            const auto ink = box_of(w["extent"]);
            // A pixel of slack: the glyph cells are placed on whole pixels.
            if (ink && !encloses(*rect, *ink, 1))
                out.push_back({"spilling", path,
                               path + ": text \"" + w.value("text", "") + "\" covers " +
                                   box_text(*ink) + ", out of its rectangle " + box_text(*rect)});
        }
    }
    // When the frame lists a target marker (drawn over the world in the house), it must be on
    // the screen: a marker off it leads nowhere.
    if (sidecar.contains("player") && sidecar.contains("markers") && sidecar["markers"].is_array())
        for (const auto& m : sidecar["markers"]) {
            const auto coordinate = [&](const char* k) {
                return m.is_object() && m.contains(k) && m[k].is_number() ? m[k].get<double>()
                                                                          : -1.0;
            };
            const double x = coordinate("x"), y = coordinate("y");
            if (!(x >= 0 && y >= 0 && x < screen.w && y < screen.h))
                out.push_back({"marker", "",
                               "the target marker at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ") is off the screen"});
        }
    return out;
}

/// A fault known and left for the screens' owners: kind and widget path.
struct Known {
    std::string kind, path;
};

/// The faults of a sidecar that are not known ones, each line `SCREENSHOT: what`.
inline std::vector<std::string> report(const nlohmann::json& sidecar, const std::string& shot,
                                       const std::vector<Known>& known = {}) {
    std::vector<std::string> lines;
    for (const Fault& f : faults_of(sidecar)) {
        const bool expected = std::any_of(known.begin(), known.end(),
                                          [&](const Known& k) { return f.is(k.kind, k.path); });
        if (!expected) lines.push_back(shot + ": " + f.what);
    }
    return lines;
}

}  // namespace frame_check
