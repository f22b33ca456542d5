#include "app/scenario.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "app/config.hpp"
#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"
#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/platform/audio_source.hpp"
#include "host/platform/widgets.hpp"
#include "host/store/settings_store.hpp"
#include "host/store/sqlite_store.hpp"

namespace app {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Every kind of step and the keys it may carry besides "at" / "after".
struct StepKind {
    const char* key;
    std::vector<const char*> extra;
};
const std::vector<StepKind> step_kinds = {
    {"call", {"op", "component", "arg"}},
    {"click", {}},
    {"key", {"held"}},
    {"axis", {"value"}},
    {"network", {}},
    {"time_scale", {}},
    {"set_active", {"active"}},
    {"peek", {}},
};

bool is_comment(const std::string& k) {
    return k.rfind("//", 0) == 0;
}

// Rounds to 4 decimals so the dump does not depend on float noise.
json number(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

std::string where_text(const Scenario& s, const Step& st) {
    return s.file + ": " + st.where;
}

}  // namespace

std::optional<Scenario> read_scenario(const std::string& file, std::vector<std::string>& errors) {
    std::vector<host::Problem> problems;
    auto doc = host::read_json_file(file, problems);
    for (const auto& p : problems)
        errors.push_back(p.text());
    if (!doc) return std::nullopt;
    const std::size_t before = errors.size();
    auto err = [&](const std::string& where, const std::string& what) {
        errors.push_back(file + ": " + where + ": " + what);
    };
    if (!doc->is_object()) {
        err("", "expected a scenario object {\"build\": ..., \"steps\": [...]}");
        return std::nullopt;
    }
    Scenario s;
    s.file = file;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (is_comment(k)) continue;
        if (k == "build") {
            if (!v.is_string())
                err(k, "expected the build list's file name");
            else
                s.build_list = (fs::path(file).parent_path() / v.get<std::string>())
                                   .lexically_normal()
                                   .string();
        } else if (k == "scene") {
            if (!v.is_number_integer())
                err(k, "expected a scene number");
            else
                s.scene = v.get<int>();
        } else if (k == "frame_time") {
            if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 1)
                err(k, "expected seconds in (0, 1]");
            else
                s.frame_time = v.get<double>();
        } else if (k == "end") {
            if (!v.is_number() || v.get<double>() < 0)
                err(k, "expected seconds");
            else
                s.end = v.get<double>();
        } else if (k == "load_frames") {
            if (!v.is_number_integer() || v.get<int>() < 1)
                err(k, "expected a whole number of frames");
            else
                s.load_frames = v.get<int>();
        } else if (k == "store") {
            if (!v.is_object())
                err(k, "expected {\"key\": number, ...}");
            else {
                for (auto e = v.begin(); e != v.end(); ++e)
                    if (!e->is_number()) err(k + "." + e.key(), "expected an int or a float");
                s.store = v;
            }
        } else if (k == "settings") {
            if (!v.is_object())
                err(k, "expected {\"key\": \"text\", ...}");
            else
                s.settings = v;
        } else if (k == "steps") {
            if (!v.is_array()) {
                err(k, "expected a list of steps");
                continue;
            }
            double t = 0;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const json& st = v[i];
                std::string where = "steps[" + std::to_string(i) + "]";
                if (!st.is_object()) {
                    err(where, "expected a step object");
                    continue;
                }
                if (st.contains("at") && st.contains("after"))
                    err(where, "a step has \"at\" or \"after\", not both");
                if (auto a = st.find("at"); a != st.end()) {
                    if (!a->is_number() || a->get<double>() < t)
                        err(where + ".at", "expected seconds, not earlier than the step before");
                    else
                        t = a->get<double>();
                } else if (auto a2 = st.find("after"); a2 != st.end()) {
                    if (!a2->is_number() || a2->get<double>() < 0)
                        err(where + ".after", "expected seconds");
                    else
                        t += a2->get<double>();
                }
                const StepKind* kind = nullptr;
                for (const StepKind& sk : step_kinds)
                    if (st.contains(sk.key)) {
                        if (kind)
                            err(where, std::string("a step does one thing: both \"") + kind->key +
                                           "\" and \"" + sk.key + "\"");
                        kind = &sk;
                    }
                if (!kind) {
                    err(where,
                        "unknown step (one of call, click, key, axis, network, time_scale, "
                        "set_active, peek)");
                    continue;
                }
                for (auto e = st.begin(); e != st.end(); ++e) {
                    const std::string& key = e.key();
                    if (key == "at" || key == "after" || key == kind->key || is_comment(key))
                        continue;
                    if (std::none_of(kind->extra.begin(), kind->extra.end(),
                                     [&](const char* x) { return key == x; }))
                        err(where + "." + key,
                            std::string("unknown key for the step \"") + kind->key + "\"");
                }
                std::string kk = kind->key;
                const json& main = st[kind->key];
                if (kk == "peek" && (!main.is_array() || main.empty() ||
                                     std::any_of(main.begin(), main.end(),
                                                 [](const json& p) { return !p.is_string(); })))
                    err(where + ".peek", "expected a list of object paths");
                if ((kk == "call" || kk == "click" || kk == "key" || kk == "axis" ||
                     kk == "set_active") &&
                    !main.is_string())
                    err(where + "." + kk, "expected a string");
                if (kk == "call" && (!st.contains("op") || !st["op"].is_string()))
                    err(where, "a call needs an \"op\" name");
                if (kk == "axis" && (!st.contains("value") || !st["value"].is_number()))
                    err(where, "an axis step needs a \"value\" number");
                if (kk == "time_scale" && (!main.is_number() || main.get<double>() < 0))
                    err(where + ".time_scale", "expected a number >= 0");
                if (kk == "network" && !(main == "none" || main == "carrier" || main == "wifi"))
                    err(where + ".network", "expected \"none\", \"carrier\" or \"wifi\"");
                if (kk == "key" && st.contains("held") && !st["held"].is_boolean())
                    err(where + ".held", "expected true or false");
                if (kk == "set_active" && (!st.contains("active") || !st["active"].is_boolean()))
                    err(where, "a set_active step needs \"active\": true or false");
                s.steps.push_back({t, where, st});
            }
        } else {
            err(k,
                "unknown key (a scenario has build, scene, frame_time, end, load_frames, store, "
                "settings, steps)");
        }
    }
    if (s.build_list.empty() && errors.size() == before)
        err("build", "a scenario needs a build list");
    if (errors.size() != before) return std::nullopt;
    if (!s.steps.empty()) s.end = std::max(s.end, s.steps.back().at);
    return s;
}

namespace {

// What a peek shows of one object: "Canvas/HUD/Time: active, text \"00:30\"".
std::string peek_line(host::Runtime& rt, const std::string& path) {
    const host::Object* o = rt.find(path);
    if (!o) return path + ": absent";
    std::string out = path + (o->active_in_world() ? ": active" : ": inactive");
    for (const auto& c : o->components()) {
        if (auto* t = dynamic_cast<const host::Text*>(c.get()))
            out += ", text " + json(t->text).dump();
        if (auto* im = dynamic_cast<const host::Image*>(c.get())) {
            if (im->sprite) out += ", picture " + im->sprite->name;
            if (im->filled) out += ", fill " + number(im->fill_amount()).dump();
        }
        if (auto* a = dynamic_cast<const host::AudioSource*>(c.get()); a && a->is_playing())
            out += ", playing";
    }
    return out;
}

// Applies one step; false with the reason in err when it cannot be applied.
bool apply(const Scenario& s, const Step& st, host::Runtime& rt, host::HeadlessPlatform& platform,
           std::ostream& err) {
    const json& a = st.action;
    auto fail = [&](const std::string& why) {
        err << where_text(s, st) << ": " << why << "\n";
        return false;
    };
    auto object_at = [&](const std::string& path) -> host::Object* {
        host::Object* o = rt.find(path);
        if (!o) fail("no object at \"" + path + "\"");
        return o;
    };
    if (a.contains("call")) {
        host::Object* o = object_at(a["call"].get<std::string>());
        if (!o) return false;
        const std::string op = a["op"].get<std::string>();
        const json* arg = a.contains("arg") ? &a["arg"] : nullptr;
        const host::TypeInfo* want = nullptr;
        if (a.contains("component")) {
            want = a["component"].is_string() ? rt.types().find(a["component"].get<std::string>())
                                              : nullptr;
            if (!want) return fail("unknown component type " + a["component"].dump());
        }
        // The first component (of the named type, when given) whose operation takes the argument.
        const host::OpInfo* info = nullptr;
        host::Component* target = nullptr;
        bool has_op = false, has_type = false;
        for (const auto& c : o->components()) {
            if (want && !c->type().is_a(*want)) continue;
            has_type = true;
            has_op |= !c->type().ops_named(op).empty();
            if ((info = host::match_op(c->type(), op, arg))) {
                target = c.get();
                break;
            }
        }
        if (target) {
            auto v = host::call_argument(*info, arg,
                                         [&](std::string_view path) { return rt.find(path); });
            if (!v)
                return fail("the argument " + arg->dump() + " names no object with what " + op +
                            " takes");
            info->invoke(*target, *v);
            return true;
        }
        if (has_op)
            return fail("operation \"" + op + "\" does not take " +
                        (arg ? arg->dump() : "no argument"));
        if (want && !has_type)
            return fail("\"" + a["call"].get<std::string>() + "\" has no " + want->name);
        if (want) return fail(want->name + " has no operation \"" + op + "\"");
        return fail("no component of \"" + a["call"].get<std::string>() + "\" has operation \"" +
                    op + "\"");
    }
    if (a.contains("click")) {
        host::Object* o = object_at(a["click"].get<std::string>());
        if (!o) return false;
        auto* b = o->get_component<host::Button>();
        if (!b) return fail("\"" + a["click"].get<std::string>() + "\" has no Button");
        if (!b->click()) rt.log().info("(click ignored: button not interactable or not active)");
        return true;
    }
    if (a.contains("key")) {
        rt.input().set_key(a["key"].get<std::string>(), a.value("held", true));
        return true;
    }
    if (a.contains("axis")) {
        rt.input().set_axis(a["axis"].get<std::string>(), a["value"].get<float>());
        return true;
    }
    if (a.contains("network")) {
        const std::string n = a["network"].get<std::string>();
        platform.app.network = n == "none"      ? host::Reachability::none
                               : n == "carrier" ? host::Reachability::carrier_data
                                                : host::Reachability::local_area;
        return true;
    }
    if (a.contains("time_scale")) {
        rt.clock().set_time_scale(a["time_scale"].get<double>());
        return true;
    }
    if (a.contains("set_active")) {
        host::Object* o = object_at(a["set_active"].get<std::string>());
        if (!o) return false;
        o->set_active(a["active"].get<bool>());
        return true;
    }
    return fail("unknown step");
}

// A step as the transcript shows it: "> click Canvas/Menu/Play", the kind of step first.
std::string describe_step(const Step& st) {
    const json& a = st.action;
    auto shown = [](const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
    std::string out = "> ";
    for (const StepKind& k : step_kinds)
        if (a.contains(k.key)) {
            out += std::string(k.key) + " " + shown(a[k.key]);
            for (const char* extra : k.extra)
                if (a.contains(extra)) out += std::string(" ") + extra + " " + shown(a[extra]);
        }
    return out;
}

struct Marker {
    std::size_t before_line;  // the log line count when the step applied
    double time;
    std::string text;
};

std::string stamp(double t) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(3) << std::setw(8) << t;
    return s.str();
}

// The game's log lines with the scenario's steps between them, each with its simulated time.
void print_transcript(const host::Log& log, const std::vector<Marker>& steps, std::ostream& out) {
    const auto& lines = log.lines();
    std::size_t m = 0;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        for (; m < steps.size() && steps[m].before_line == i; ++m)
            out << stamp(steps[m].time) << " " << steps[m].text << "\n";
        if (i == lines.size()) break;
        out << stamp(lines[i].time) << (lines[i].level == host::LogLevel::error ? " E " : " I ")
            << lines[i].text << "\n";
    }
}

}  // namespace

nlohmann::ordered_json dump_state(host::Runtime& rt, const host::HeadlessPlatform& platform) {
    nlohmann::ordered_json d;
    d["time"] = number(rt.clock().real_time());
    d["game_time"] = number(rt.clock().time());
    d["time_scale"] = number(rt.clock().time_scale());
    d["scene"] = rt.active_scene();
    // The player's standing, as the game stores it: cash and the day to be played next.
    d["balance"] = rt.store().get_int("MyBalance");
    d["day"] = rt.store().get_int("curr_Day_No") + 1;
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    for (const auto& e : rt.store().entries()) {
        if (const int* i = std::get_if<int>(&e.value))
            store[e.key] = *i;
        else
            store[e.key] = number(std::get<float>(e.value));
    }
    d["store"] = store;
    nlohmann::ordered_json active = nlohmann::ordered_json::array();
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    nlohmann::ordered_json fills = nlohmann::ordered_json::object();
    nlohmann::ordered_json audio = nlohmann::ordered_json::array();
    std::vector<const host::Object*> stack;
    for (auto it = rt.roots().rbegin(); it != rt.roots().rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const host::Object* o = stack.back();
        stack.pop_back();
        if (!o->active_in_world()) continue;
        const std::string path = o->path();
        active.push_back(path);
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* t = dynamic_cast<const host::Text*>(c.get())) texts[path] = t->text;
            if (auto* im = dynamic_cast<const host::Image*>(c.get()); im && im->filled)
                fills[path] = number(im->fill_amount());
            if (auto* a = dynamic_cast<const host::AudioSource*>(c.get()); a && a->is_playing())
                audio.push_back(path);
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(it->get());
    }
    d["active_objects"] = active;
    d["texts"] = texts;
    d["fills"] = fills;
    d["playing_audio"] = audio;
    d["listener_volume"] = number(rt.listener_volume());
    d["opened_urls"] = platform.app.opened_urls;
    d["keep_awake"] = platform.app.keep_awake;
    d["quit"] = rt.quit_requested();
    d["vibrations"] = platform.vibration.pulses.size();
    return d;
}

int run_scenario(const Scenario& s, std::ostream& out, std::ostream& err,
                 const std::string& store_file) {
    // Both outlive the runtime, which holds the build list's templates and writes to the store
    // until it has torn down.
    host::HeadlessPlatform platform;
    std::unique_ptr<host::SqliteStore> store;
    host::BuildList list;
    host::Platform slots = platform.platform();
    if (!store_file.empty()) {
        store = std::make_unique<host::SqliteStore>(store_file, platform.log);
        slots.store = store.get();
    }
    auto rt = make_game_runtime(slots);
    // The configuration beside the build list, then the scenario's own settings over it.
    std::vector<std::string> config_errors;
    load_config_beside(s.build_list, *rt, config_errors);
    apply_settings(s.settings, s.file + ": settings", *rt, config_errors);
    if (!config_errors.empty()) {
        for (const auto& e : config_errors)
            err << e << "\n";
        return 1;
    }
    platform.app.package_id = rt->setting("package_id", platform.app.package_id);
    for (auto e = s.store.begin(); e != s.store.end(); ++e) {
        if (e->is_number_integer())
            rt->store().set_int(e.key(), e->get<int>());
        else
            rt->store().set_float(e.key(), e->get<float>());
    }
    rt->set_load_frames(s.load_frames);
    if (!open_scene(list, *rt, s.build_list, s.scene, err)) return 1;
    std::size_t next = 0;
    std::vector<Marker> markers;
    // Frames run until the end time; a step applies between frames, once its time has come.
    const double eps = 1e-9;
    while (true) {
        while (next < s.steps.size() && s.steps[next].at <= rt->clock().real_time() + eps) {
            const Step& st = s.steps[next];
            if (st.action.contains("peek")) {
                for (const json& p : st.action["peek"])
                    markers.push_back({rt->log().lines().size(), rt->clock().real_time(),
                                       "? " + peek_line(*rt, p.get<std::string>())});
                ++next;
                continue;
            }
            markers.push_back(
                {rt->log().lines().size(), rt->clock().real_time(), describe_step(st)});
            if (!apply(s, st, *rt, platform, err)) return 1;
            ++next;
        }
        if (next >= s.steps.size() && rt->clock().real_time() + eps >= s.end) break;
        const int scene_before = rt->active_scene();
        rt->step(s.frame_time);
        if (rt->quit_requested()) {
            // The game asked to quit: like the real app, the run ends with this frame.
            markers.push_back(
                {rt->log().lines().size(), rt->clock().real_time(), "= the game quit"});
            break;
        }
        if (rt->active_scene() != scene_before)
            markers.push_back({rt->log().lines().size(), rt->clock().real_time(),
                               "= scene " + std::to_string(rt->active_scene()) + " (" +
                                   list.scene_name(rt->active_scene()) + ") is up"});
    }
    out << "# log\n";
    print_transcript(rt->log(), markers, out);
    out << "# state\n" << dump_state(*rt, platform).dump(2) << "\n";
    return 0;
}

}  // namespace app
