#include "app/play_sidecar.hpp"

#include <cmath>
#include <filesystem>

#include "app/walk.hpp"
#include "host/files/data_file.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/render/drawn_widgets_json.hpp"

namespace app {

namespace {

/// To a thousandth: a place to steer by, written the same in every build.
double thousandth(float v) {
    return std::round(static_cast<double>(v) * 1000) / 1000;
}

}  // namespace

std::string sidecar_file_of(const std::string& png_file) {
    return std::filesystem::path(png_file).replace_extension(".json").string();
}

nlohmann::ordered_json frame_sidecar(host::Runtime& rt, host::render::FrameDrawer& drawer,
                                     int width, int height, const std::string& screenshot) {
    nlohmann::ordered_json j;
    j["screenshot"] = screenshot;
    j["window"] = {width, height};
    j["time"] = std::round(rt.clock().real_time() * 1000) / 1000;
    j["scene"] = rt.active_scene();
    // Where the player stands and which way "up" on the stick walks it: enough to steer by.
    if (host::Object* player = find_player(rt)) {
        const host::Vec3 at = player->transform().position();
        nlohmann::ordered_json p;
        p["path"] = player->path();
        p["at"] = {thousandth(at.x), thousandth(at.y), thousandth(at.z)};
        if (const auto* walker = player->get_component<host::ThirdPersonController>()) {
            const host::Vec3 f = walker->forward();
            p["forward"] = {thousandth(f.x), thousandth(f.z)};
        }
        j["player"] = std::move(p);
    }
    // The way-finding markers drawn over the world: each where its diamond or edge arrow stands.
    nlohmann::ordered_json markers = nlohmann::ordered_json::array();
    for (const host::render::DrawnMarker& m : drawer.drawn_markers())
        markers.push_back({{"path", m.marked->path()},
                           {"x", thousandth(m.at.x)},
                           {"y", thousandth(m.at.y)},
                           {"on_screen", m.at.on_screen}});
    if (!markers.empty()) j["markers"] = std::move(markers);
    j["widgets"] = host::render::drawn_widgets_json(
        drawer.drawn_widgets(), [&](std::string_view text, int px, const host::Rect& box) {
            return drawer.text_ink(text, px, box);
        });
    return j;
}

bool write_frame_sidecar(const std::string& png_file, const nlohmann::ordered_json& sidecar,
                         std::string& why) {
    const std::string file = sidecar_file_of(png_file);
    std::string problem;
    if (!host::replace_data_file(file, sidecar.dump(1) + "\n", problem)) {
        why = "its sidecar " + file + ": " + problem;
        return false;
    }
    return true;
}

}  // namespace app
