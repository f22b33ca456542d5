/*
 * Copies two text settings from the runtime onto the input mapping, checking each before it is
 * stored. Empty text is passed over without a message, and one bad setting does not stop the other
 * from being read.
 */
#include "app/camera_settings.hpp"

#include <charconv>
#include <cmath>

#include "app/quote.hpp"

namespace app {

namespace {

constexpr const char* per_pixel_key = "camera_degrees_per_pixel";
constexpr const char* invert_key = "camera_invert_vertical";

}  // namespace

bool camera_settings_from(const host::Runtime& rt, const std::string& build_list,
                          host::window::MappingSettings& mapping, std::ostream& err) {
    bool ok = true;
    auto problem = [&](const char* key, const std::string& text, const char* expected) {
        err << name_shown(build_list) << ": settings: " << key << ": expected " << expected
            << ", found " << quote(text) << "\n";
        ok = false;
    };
    if (const std::string text = rt.setting(per_pixel_key); !text.empty()) {
        double v = 0;
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, v);
        // from_chars stops at the first character it cannot use, so at != end refuses "0.3x". It
        // also reads "inf" and "nan" as numbers, which isfinite turns away.
        if (ec != std::errc() || at != end || !std::isfinite(v) || !(v > 0) ||
            v > max_camera_degrees_per_pixel)
            problem(per_pixel_key, text, "degrees more than 0, at most 10");
        else
            mapping.drag_degrees_per_pixel = v;
    }
    if (const std::string text = rt.setting(invert_key); !text.empty()) {
        if (text == "true" || text == "false")
            mapping.invert_vertical = text == "true";
        else
            problem(invert_key, text, "\"true\" or \"false\"");
    }
    return ok;
}

}  // namespace app
