#pragma once
// A person at the window, for the window tests: it looks at each frame through the screenshot F12
// writes and the sidecar beside it (what was drawn, where, and what a pointer would press there),
// finds a control by its path or its label where it is drawn, presses it at its drawn centre with
// xdotool's pointer, and walks the player with the mouse held on the on-screen joystick, steering
// from the player's place in the sidecar. Every frame it looks at goes through the frame check
// (tests/frame_check.hpp), and is kept in an artifacts folder when its interface shows something
// new. Every wait is for a frame that shows what is needed, within a limit.
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "nlohmann/json.hpp"
#include "tests/frame_check.hpp"
#include "tests/play_session.hpp"

namespace play_test {

using json = nlohmann::json;

/// A place on the floor: x and z in metres.
struct Place {
    double x = 0, z = 0;
};

/// The places of objects in a scene at rest, as a headless run of the game says they are (the
/// same level data the window plays): `? PATH: active, at (x, y, z), ...`. Empty when the run
/// fails.
inline std::map<std::string, Place> places_in_scene(const fs::path& folder, int scene,
                                                    const std::vector<std::string>& paths) {
    json peek = json::array();
    for (const auto& p : paths)
        peek.push_back(p);
    const json scenario = {{"build", std::string(CHORES_SOURCE_DIR) + "/data/build.json"},
                           {"scene", scene},
                           {"frame_time", 0.02},
                           {"steps", json::array({{{"at", 1.0}, {"peek", peek}, {"pose", true}}})}};
    const fs::path file = folder / "places.json";
    std::ofstream(file) << scenario.dump(1);
    const auto transcript = shell(std::string(CHORES_EXE) + " run '" + file.string() + "'");
    std::map<std::string, Place> out;
    if (!transcript) return out;
    const std::regex at(R"(\? ([^:]+): [^\n]*?at \(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\))");
    for (auto it = std::sregex_iterator(transcript->begin(), transcript->end(), at);
         it != std::sregex_iterator(); ++it)
        out[(*it)[1]] = {std::stod((*it)[2]), std::stod((*it)[3])};
    return out;
}

/// One frame looked at: its picture's file and what was drawn on it.
struct Frame {
    fs::path png;
    json sidecar;

    [[nodiscard]] const json& widgets() const { return sidecar["widgets"]; }
};

/// A control as a person knows it: by its object's path, or by the label written on it.
struct Named {
    std::string path, label;
    [[nodiscard]] std::string said() const { return path.empty() ? '"' + label + '"' : path; }
    [[nodiscard]] bool names(const json& w) const {
        if (!path.empty()) return w.value("path", "") == path;
        return w.value("text", "") == label;
    }
};
inline Named at_path(std::string p) {
    return {std::move(p), ""};
}
inline Named labelled(std::string l) {
    return {"", std::move(l)};
}

/// The offline notice's button that plays on without the network.
inline const Named offline_notice{"Ads_Mediator/Canvas_Prompts/No_Internet_Panel/Close", ""};

/// Where a control is drawn and whether a press at its centre reaches it.
struct Found {
    double x = 0, y = 0;
    bool pressable = false;
    std::string covered_by;
};

inline std::optional<Found> find_control(const Frame& f, const Named& n) {
    std::optional<Found> first;
    for (const json& w : f.widgets()) {
        if (!w.value("button", false) || !n.names(w)) continue;
        const auto r = frame_check::box_of(w["rect"]);
        if (!r) continue;
        Found c{r->x + r->w / 2, r->y + r->h / 2, w["hit"] == w["path"], ""};
        c.pressable = c.pressable && w.value("interactable", true);
        if (!c.pressable)
            c.covered_by = w.contains("under") && w["under"].is_string()
                               ? w["under"].get<std::string>()
                               : (w.value("interactable", true) ? "" : "(not interactable)");
        if (c.pressable) return c;
        if (!first) first = c;
    }
    return first;
}

class WindowPlayer {
public:
    /// Screenshots go to shots (the game's --screenshots); the ones kept, to artifacts. Faults
    /// of known kind and widget are left out of the report.
    WindowPlayer(PlaySession& game, fs::path shots, fs::path artifacts,
                 std::vector<frame_check::Known> known)
        : game_(game),
          shots_(std::move(shots)),
          artifacts_(std::move(artifacts)),
          known_(std::move(known)) {}

    bool find_window(double seconds) {
        if (!game_.find_window(seconds)) return false;
        const auto w = shell("xdotool search --onlyvisible --name '^Chores$' | head -1");
        if (!w || w->empty()) return false;
        window_ = w->substr(0, w->find('\n'));
        return true;
    }

    /// F12, and the frame it wrote; nullopt when none comes in the time or the game ends.
    std::optional<Frame> look(double seconds = patience) {
        const int n = ++shots_taken_;
        const fs::path png = shots_ / ("chores-screenshot-" + std::to_string(n) + ".png");
        const fs::path side = fs::path(png).replace_extension(".json");
        if (!xdo("key --window " + window_ + " F12")) return std::nullopt;
        // The sidecar is written before the picture, and each is renamed into place whole.
        if (!game_.wait_until([&] { return fs::exists(png); }, seconds)) return std::nullopt;
        Frame f{png, json::parse(read_file(side), nullptr, false)};
        if (f.sidecar.is_discarded()) f.sidecar = json::object();
        for (auto& line : frame_check::report(f.sidecar, png.filename().string(), known_))
            if (seen_faults_.insert(line.substr(line.find(": ") + 2)).second)
                faults.push_back(line);
        keep(f);
        last_ = f;
        return f;
    }

    /// Looks until a frame shows the control pressable, presses it at its drawn centre, and
    /// looks again until the interface answers: a widget more or fewer than on the frame it was
    /// pressed on (a panel opened or closed, a scene changed). A frame that still shows the
    /// same after a few looks has the control pressed again, as a person presses a button that
    /// did not react.
    bool press_away(const Named& n, double seconds = patience) {
        if (!press(n, seconds)) return false;
        const std::string before = paths_of(*last_);
        const auto until = after(seconds);
        for (int looks = 1; Clock::now() < until; ++looks) {
            const auto f = look();
            if (!f) break;
            if (paths_of(*f) != before) return true;
            const auto c = find_control(*f, n);
            if (looks % 10 == 0 && c && c->pressable && !click(*c)) break;
        }
        problem = "nothing answered the press on " + n.said();
        return false;
    }

    /// Looks until a frame shows the control pressable, and presses it once.
    bool press(const Named& n, double seconds = patience) {
        const auto until = after(seconds);
        while (Clock::now() < until) {
            const auto f = look();
            if (!f) break;
            // Without a network the game's notice comes up over every screen: a person plays on
            // offline and goes back to what they meant to press.
            if (const auto notice = find_control(*f, offline_notice);
                notice && notice->pressable && n.said() != offline_notice.said()) {
                if (!click(*notice)) break;
                continue;
            }
            if (const auto c = find_control(*f, n); c && c->pressable)
                return click(*c);
            else if (c)
                problem = n.said() + " is drawn but covered at its centre by " +
                          (c->covered_by.empty() ? "nothing that takes a press" : c->covered_by);
            else
                problem = n.said() + " is not drawn";
        }
        problem = "gave up on " + n.said() + ": " + problem;
        return false;
    }

    /// Looks until a frame shows what `shows` looks for.
    bool look_until(const std::function<bool(const Frame&)>& shows, const std::string& what,
                    double seconds = patience) {
        const auto until = after(seconds);
        while (Clock::now() < until) {
            const auto f = look();
            if (!f) break;
            if (shows(*f)) return true;
        }
        problem = "no frame showed " + what;
        return false;
    }

    /// Walks the player until it stands within `within` metres of to, or a frame shows the
    /// panel `ends` (the chore done as it arrives), the mouse held on the on-screen joystick and
    /// steered after each frame: full tilt when far, gently when near.
    bool walk_to(const std::string& name, Place to, double within, const std::string& ends = "",
                 double seconds = patience) {
        const auto until = after(seconds);
        std::optional<Frame> f = look();
        const json* ring = nullptr;
        ended = false;
        for (; f && Clock::now() < until; f = look()) {
            if (!ends.empty() && draws(*f, ends)) return ended = true;
            ring = joystick(*f);
            if (ring && (*ring)["hit"] == (*ring)["path"]) break;
        }
        if (!f || !ring || (*ring)["hit"] != (*ring)["path"]) {
            problem = "no joystick to walk to " + name + " with" +
                      (ring ? ", its centre under " + (*ring).value("under", "?") : "");
            return false;
        }
        const auto r = *frame_check::box_of((*ring)["rect"]);
        const double cx = r.x + r.w / 2, cy = r.y + r.h / 2, radius = std::min(r.w, r.h) / 2;
        if (!move(cx, cy) || !xdo("mousedown 1")) return false;
        problem.clear();
        bool there = false;
        double distance = -1;
        for (; f && Clock::now() < until; f = look()) {
            if (!ends.empty() && draws(*f, ends)) {
                there = ended = true;
                break;
            }
            const json& p = f->sidecar.value("player", json::object());
            if (!p.contains("at") || !p.contains("forward")) {
                problem = "no player on the frame to walk to " + name;
                break;
            }
            const double x = p["at"][0], z = p["at"][2], fx = p["forward"][0], fz = p["forward"][1];
            const double dx = to.x - x, dz = to.z - z;
            distance = std::hypot(dx, dz);
            if (distance <= within) {
                there = true;
                break;
            }
            const double ahead = (dx * fx + dz * fz) / distance,
                         aside = (dx * fz - dz * fx) / distance;
            // Beyond the dead zone (a fifth of the radius) the speed follows the tilt: slow
            // enough near the goal that one frame's look does not carry the player past it.
            const double tilt = std::clamp(distance / 1.5, 0.45, 1.0);
            if (!move(cx + aside * tilt * radius, cy - ahead * tilt * radius)) break;
        }
        xdo("mouseup 1");
        if (!there && problem.empty()) {
            std::ostringstream s;
            s << "did not reach " << name << " (" << to.x << ", " << to.z << "), " << distance
              << " m from it at the last look";
            problem = s.str();
        }
        return there;
    }

    /// The last frame looked at.
    [[nodiscard]] const std::optional<Frame>& last() const { return last_; }

    std::vector<std::string> faults;  // every fault the frames showed, once each
    std::string problem;              // why the last step failed
    bool ended = false;               // the last walk ended by the panel it was told of

private:
    static bool draws(const Frame& f, const std::string& path) {
        for (const json& w : f.widgets())
            if (w.value("path", "") == path) return true;
        return false;
    }
    static std::string paths_of(const Frame& f) {
        std::string out;
        for (const json& w : f.widgets())
            out += w.value("path", "") + "\n";
        return out;
    }
    static const json* joystick(const Frame& f) {
        for (const json& w : f.widgets())
            if (w.value("control", "") == "joystick") return &w;
        return nullptr;
    }
    static bool xdo(const std::string& what) {
        return shell("xdotool " + what + " 2>/dev/null").has_value();
    }
    bool move(double x, double y) {
        return xdo("mousemove --window " + window_ + " " + std::to_string(std::lround(x)) + " " +
                   std::to_string(std::lround(y)));
    }
    bool click(const Found& c) { return move(c.x, c.y) && xdo("click 1"); }

    /// Keeps the frame in the artifacts when its interface shows something the last kept one
    /// did not (another panel, another text): the player's walk alone is not worth a picture.
    void keep(const Frame& f) {
        std::string shown;
        for (const json& w : f.widgets())
            shown += w.value("path", "") + "|" + w.value("text", "") + "|" +
                     w.value("rect", json()).dump() + "\n";
        if (shown == kept_interface_) return;
        kept_interface_ = shown;
        std::error_code ec;
        fs::copy_file(f.png, artifacts_ / f.png.filename(), fs::copy_options::overwrite_existing,
                      ec);
        fs::copy_file(fs::path(f.png).replace_extension(".json"),
                      artifacts_ / fs::path(f.png).replace_extension(".json").filename(),
                      fs::copy_options::overwrite_existing, ec);
    }

    PlaySession& game_;
    fs::path shots_, artifacts_;
    std::vector<frame_check::Known> known_;
    std::string window_;
    int shots_taken_ = 0;
    std::optional<Frame> last_;
    std::string kept_interface_;
    std::set<std::string> seen_faults_;
};

}  // namespace play_test
