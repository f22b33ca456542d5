#include "app/state_dump.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/components/animator.hpp"
#include "host/components/audio_source.hpp"
#include "host/components/line_renderer.hpp"
#include "host/components/render.hpp"
#include "host/components/rigid_body.hpp"
#include "host/components/widgets.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/packages/vehicle.hpp"
#include "host/store/settings_store.hpp"
#include "world/CheckpointManager.hpp"
#include "world/ParkingManager.hpp"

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

// Members of a JSON object, in order.
using Members = std::vector<std::pair<std::string, nlohmann::ordered_json>>;

// The object of these members, each key once. Built in one go: ordered_json's own operator[]
// looks through the keys so far one by one, so n keys set through it cost n * n / 2 comparisons
// (10 s for a store of 65,536 keys in the release build).
nlohmann::ordered_json object_of(Members members) {
    return nlohmann::ordered_json::object_t(std::make_move_iterator(members.begin()),
                                            std::make_move_iterator(members.end()));
}

// An object built key by key where a key may come again (two objects of the same path): it keeps
// its first place and takes the new value, as operator[] does, in time linear in the keys.
class ObjectBuilder {
public:
    void set(const std::string& key, nlohmann::ordered_json value) {
        const auto [at, fresh] = index_.try_emplace(key, members_.size());
        if (fresh)
            members_.emplace_back(key, std::move(value));
        else
            members_[at->second].second = std::move(value);
    }
    [[nodiscard]] nlohmann::ordered_json take() { return object_of(std::move(members_)); }

private:
    std::unordered_map<std::string, std::size_t> index_;
    Members members_;
};

// "ik look 0.75 at (0.0, 1.6, 1.0)", "ik right_hand 100.0/1.0 at (...) rotation (...)", "evaluated
// 3": what the game told the animator's inverse-kinematics pass, for each part it was told of.
std::string ik_parts(const host::Animator& a) {
    std::string out;
    const host::LookAtState& look = a.look_at();
    if (look.told)
        out += ", ik look " + rounded(look.weight).dump() + " at " +
               numbers({look.position.x, look.position.y, look.position.z});
    const std::pair<host::IkGoal, const char*> goals[] = {{host::IkGoal::left_hand, "left_hand"},
                                                          {host::IkGoal::right_hand, "right_hand"}};
    for (const auto& [goal, name] : goals) {
        const host::IkGoalState& g = a.ik_goal(goal);
        if (!g.told) continue;
        out += std::string(", ik ") + name + " " + rounded(g.position_weight).dump() + "/" +
               rounded(g.rotation_weight).dump() + " at " +
               numbers({g.position.x, g.position.y, g.position.z}) + " rotation " +
               numbers({g.rotation.x, g.rotation.y, g.rotation.z, g.rotation.w});
    }
    if (a.evaluations() != 0) out += ", evaluated " + std::to_string(a.evaluations());
    return out;
}

// 'label "16.7 ms (60 fps)" in (0.0, 0.0, 1920.0, 72.0) upper_left size 72 colour (1.0, 1.0, 1.0,
// 1.0)': one label of the last gui pass.
std::string label_part(const host::Label& l) {
    return "label " + json(l.text).dump(-1, ' ', false, json::error_handler_t::replace) + " in " +
           numbers({l.rect.x, l.rect.y, l.rect.w, l.rect.h}) + " " +
           std::string(host::anchor_name(l.alignment)) + " size " + std::to_string(l.font_size) +
           " colour " + numbers({l.color.r, l.color.g, l.color.b, l.color.a});
}

// Every regular file under the data folder by its path below it ("pictures/fridge_icon.png"),
// with its size in bytes, in the order of those paths: what the run left for the next one.
// Unreadable entries are passed over rather than ending the dump.
Members data_folder_files(const std::string& folder) {
    namespace fs = std::filesystem;
    Members files;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return files;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code file_ec;
        if (!it->is_regular_file(file_ec)) continue;
        const std::uintmax_t size = it->file_size(file_ec);
        if (file_ec) continue;
        files.emplace_back(it->path().lexically_relative(folder).generic_string(), size);
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return files;
}

}  // namespace

std::string peek_line(host::Runtime& rt, const std::string& path, bool pose) {
    const host::Object* o = rt.find(path);
    if (!o) return path + ": absent";
    std::string out = path + (o->active_in_world() ? ": active" : ": inactive");
    for (const auto& c : o->components()) {
        if (auto* t = dynamic_cast<const host::Text*>(c.get()))
            out += ", text " + json(t->text).dump(-1, ' ', false, json::error_handler_t::replace);
        if (auto* im = dynamic_cast<const host::Image*>(c.get())) {
            if (im->sprite) out += ", picture " + im->sprite->name;
            if (im->filled) out += ", fill " + rounded(im->fill_amount()).dump();
        }
        if (auto* a = dynamic_cast<const host::AudioSource*>(c.get()); a && a->is_playing())
            out += ", playing";
        if (auto* r = dynamic_cast<const host::Renderer*>(c.get()))
            for (const host::Material* m : r->shared_materials)
                out += ", " + material_part(m);
        if (auto* a = dynamic_cast<const host::Animator*>(c.get())) {
            if (!a->calls().empty()) out += ", animator " + a->calls().back();
            out += ik_parts(*a);
        }
        if (auto* v = dynamic_cast<const host::Vehicle*>(c.get()))
            out += std::string(v->driven() ? ", driven" : ", parked") + ", speed " +
                   rounded(v->speed()).dump() + ", heading " + rounded(v->heading()).dump();
        if (auto* m = dynamic_cast<const CheckpointManager*>(c.get()))
            out += ", currentCheckpoint " + std::to_string(m->currentCheckpoint) + " of " +
                   std::to_string(m->checkpoints.size());
        if (auto* p = dynamic_cast<const ParkingManager*>(c.get()))
            out += std::string(", IsOkay ") + (p->IsOkay ? "true" : "false");
        if (auto* l = dynamic_cast<const host::LineRenderer*>(c.get())) {
            out += ", line";
            if (l->positions.empty()) out += " none";
            for (const host::Vec3& p : l->positions)
                out += " " + numbers({p.x, p.y, p.z});
        }
        // The labels it drew in the last gui pass.
        for (const host::DrawnLabel& d : rt.gui().labels())
            if (d.by.get() == c.get()) out += ", " + label_part(d.label);
    }
    // Where a body or the player is in the world, once per object; with pose, where any object
    // is and how it is turned.
    if (pose || o->get_component<host::RigidBody>() ||
        o->get_component<host::ThirdPersonController>()) {
        const host::Vec3 p = o->transform().position();
        out += ", at " + numbers({p.x, p.y, p.z});
    }
    if (pose) {
        // An angle a hair under a full turn shows as 0, as it rounds to 360.
        auto angle = [](float deg) { return rounded(deg) == rounded(360) ? 0.0f : deg; };
        const host::Vec3 e = o->transform().local_rotation().euler_angles();
        out += ", rotation " + numbers({angle(e.x), angle(e.y), angle(e.z)});
        // The local scale only where it stretches the object: most objects keep 1, and their
        // lines read as before.
        const host::Vec3 s = o->transform().local_scale();
        if (rounded(s.x) != rounded(1) || rounded(s.y) != rounded(1) || rounded(s.z) != rounded(1))
            out += ", scale " + numbers({s.x, s.y, s.z});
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
    // Counted wider than int: a store seeded with the largest int still shows the day after it.
    d["day"] = static_cast<long long>(rt.store().get_int("curr_Day_No")) + 1;
    // The store lists each key once, already in order.
    std::vector<host::StoreEntry> entries = rt.store().entries();
    Members store;
    store.reserve(entries.size());
    for (host::StoreEntry& e : entries) {
        if (const int* i = std::get_if<int>(&e.value))
            store.emplace_back(std::move(e.key), *i);
        else
            store.emplace_back(std::move(e.key), rounded(std::get<float>(e.value)));
    }
    d["store"] = object_of(std::move(store));
    nlohmann::ordered_json active = nlohmann::ordered_json::array();
    ObjectBuilder texts;
    ObjectBuilder fills;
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
            if (auto* t = dynamic_cast<const host::Text*>(c.get())) texts.set(path, t->text);
            if (auto* im = dynamic_cast<const host::Image*>(c.get()); im && im->filled)
                fills.set(path, rounded(im->fill_amount()));
            if (auto* a = dynamic_cast<const host::AudioSource*>(c.get()); a && a->is_playing())
                audio.push_back(path);
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(it->get());
    }
    d["active_objects"] = active;
    d["texts"] = texts.take();
    d["fills"] = fills.take();
    d["playing_audio"] = audio;
    d["listener_volume"] = rounded(rt.listener_volume());
    d["opened_urls"] = platform.app.opened_urls;
    d["keep_awake"] = platform.app.keep_awake;
    d["quit"] = rt.quit_requested();
    d["vibrations"] = platform.vibration.pulses.size();
    // Only a run that left files in its data folder says so, so runs that write none read as
    // they always did.
    if (Members files = data_folder_files(rt.persistent_data_path()); !files.empty())
        d["data_folder"] = object_of(std::move(files));
    // What the last gui pass drew, when it drew anything: the screen and each label with the
    // object whose component drew it.
    if (!rt.gui().labels().empty()) {
        d["screen"] = {rt.screen().width(), rt.screen().height()};
        nlohmann::ordered_json labels = nlohmann::ordered_json::array();
        for (const host::DrawnLabel& l : rt.gui().labels()) {
            const host::Component* by = l.by.get();
            labels.push_back({{"by", by ? by->object().path() : std::string()},
                              {"text", l.label.text},
                              {"rect",
                               {rounded(l.label.rect.x), rounded(l.label.rect.y),
                                rounded(l.label.rect.w), rounded(l.label.rect.h)}},
                              {"alignment", host::anchor_name(l.label.alignment)},
                              {"font_size", l.label.font_size},
                              {"color",
                               {rounded(l.label.color.r), rounded(l.label.color.g),
                                rounded(l.label.color.b), rounded(l.label.color.a)}}});
        }
        d["labels"] = std::move(labels);
    }
    return d;
}

}  // namespace app
