#include "app/state_dump.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/platform/audio_source.hpp"
#include "host/platform/render.hpp"
#include "host/platform/widgets.hpp"
#include "host/store/settings_store.hpp"

namespace app {

using nlohmann::json;

json rounded(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0.0" for a tiny negative
}

namespace {

// "(1.0, 0.85, 0.2, 0.0)": rounded numbers in brackets.
std::string numbers(std::initializer_list<float> values) {
    std::string out = "(";
    for (const float v : values)
        out += (out.size() > 1 ? ", " : "") + rounded(v).dump();
    return out + ")";
}

// "material Glow colour (1.0, 0.85, 0.2, 0.5)", then its texture's offset and scale where they
// are not the defaults (no offset, scale 1).
std::string material_part(const host::Material* m) {
    if (!m) return "material none";
    std::string out = "material " + m->name + " colour " +
                      numbers({m->color.r, m->color.g, m->color.b, m->color.a});
    const float* offset = m->texture_offset;
    const float* scale = m->texture_scale;
    if (rounded(offset[0]) != rounded(0) || rounded(offset[1]) != rounded(0))
        out += " offset " + numbers({offset[0], offset[1]});
    if (rounded(scale[0]) != rounded(1) || rounded(scale[1]) != rounded(1))
        out += " scale " + numbers({scale[0], scale[1]});
    return out;
}

}  // namespace

std::string peek_line(host::Runtime& rt, const std::string& path) {
    const host::Object* o = rt.find(path);
    if (!o) return path + ": absent";
    std::string out = path + (o->active_in_world() ? ": active" : ": inactive");
    for (const auto& c : o->components()) {
        if (auto* t = dynamic_cast<const host::Text*>(c.get()))
            out += ", text " + json(t->text).dump();
        if (auto* im = dynamic_cast<const host::Image*>(c.get())) {
            if (im->sprite) out += ", picture " + im->sprite->name;
            if (im->filled) out += ", fill " + rounded(im->fill_amount()).dump();
        }
        if (auto* a = dynamic_cast<const host::AudioSource*>(c.get()); a && a->is_playing())
            out += ", playing";
        if (auto* r = dynamic_cast<const host::Renderer*>(c.get()))
            for (const host::Material* m : r->shared_materials)
                out += ", " + material_part(m);
    }
    return out;
}

nlohmann::ordered_json dump_state(host::Runtime& rt, const host::HeadlessPlatform& platform) {
    nlohmann::ordered_json d;
    d["time"] = rounded(rt.clock().real_time());
    d["game_time"] = rounded(rt.clock().time());
    d["time_scale"] = rounded(rt.clock().time_scale());
    d["scene"] = rt.active_scene();
    // The player's standing, as the game stores it: cash and the day to be played next.
    d["balance"] = rt.store().get_int("MyBalance");
    d["day"] =
        std::int64_t{rt.store().get_int("curr_Day_No")} + 1;  // no overflow on a damaged store
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    for (const auto& e : rt.store().entries()) {
        if (const int* i = std::get_if<int>(&e.value))
            store[e.key] = *i;
        else
            store[e.key] = rounded(std::get<float>(e.value));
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
                fills[path] = rounded(im->fill_amount());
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
    d["listener_volume"] = rounded(rt.listener_volume());
    d["opened_urls"] = platform.app.opened_urls;
    d["keep_awake"] = platform.app.keep_awake;
    d["quit"] = rt.quit_requested();
    d["vibrations"] = platform.vibration.pulses.size();
    return d;
}

}  // namespace app
