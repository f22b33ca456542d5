/*
 * Turns the art's JSON into an ArtList and measures single SVG files. Reading is tolerant: a bad
 * sprite or atlas is dropped with a problem that names its place, and the walk goes on, so one run
 * shows the faults of many entries. Only a file that cannot be opened or parsed yields no list at
 * all. The SVG measuring stands apart from this: it searches the file's text with regular
 * expressions instead of parsing the XML, and stops at its first fault.
 */
#include "host/art/art_list.hpp"

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

namespace host::art {

namespace {

using nlohmann::json;

// Needs an array of exactly n finite numbers. A failure part way leaves the earlier elements of
// out overwritten, so callers must drop the target, as read_sprite does.
bool read_numbers(const json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        if (!std::isfinite(v)) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

// Reads one entry, stopping at its first fault. An absent slice or pivot is no fault: ArtSprite's
// defaults stay, while one that is present but malformed rejects the whole sprite.
std::optional<ArtSprite> read_sprite(const json& e, const std::string& where,
                                     std::vector<ArtProblem>& problems) {
    if (!e.is_object()) {
        problems.push_back({where, "expected an object with a name and an svg"});
        return std::nullopt;
    }
    ArtSprite s;
    // Refusing an empty text also matters further down: the path check calls s.svg.front(), which
    // needs at least one character.
    auto text = [&](const char* key, std::string& out) {
        auto it = e.find(key);
        if (it == e.end() || !it->is_string() || it->get<std::string>().empty()) {
            problems.push_back({where + "." + key, "expected a text that is not empty"});
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (!text("name", s.name) || !text("svg", s.svg)) return std::nullopt;
    // The svg stays inside the art folder: no absolute path, no step up out of it.
    if (s.svg.front() == '/' || s.svg.find("..") != std::string::npos) {
        // The test for ".." looks at the whole text, not at path steps, so a file named "a..b.svg"
        // is refused too.
        problems.push_back(
            {where + ".svg", "expected a path inside the art folder, not \"" + s.svg + "\""});
        return std::nullopt;
    }
    if (auto it = e.find("slice"); it != e.end()) {
        if (!read_numbers(*it, s.slice, 4) || s.slice[0] < 0 || s.slice[1] < 0 || s.slice[2] < 0 ||
            s.slice[3] < 0) {
            problems.push_back(
                {where + ".slice", "expected four borders of 0 or more: left, bottom, right, top"});
            return std::nullopt;
        }
    }
    if (auto it = e.find("pivot"); it != e.end()) {
        if (!read_numbers(*it, s.pivot, 2)) {
            problems.push_back({where + ".pivot", "expected two numbers: [x, y]"});
            return std::nullopt;
        }
    }
    return s;
}

}  // namespace

std::optional<ArtList> read_art_list(const std::string& art_json,
                                     std::vector<ArtProblem>& problems) {
    std::ifstream in(art_json, std::ios::binary);
    if (!in) {
        problems.push_back({"", "cannot be read"});
        return std::nullopt;
    }
    // The false turns exceptions off: text that does not parse gives a discarded value, tested
    // next.
    const json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        problems.push_back({"", "is not JSON"});
        return std::nullopt;
    }
    ArtList list;
    auto atlases = doc.is_object() ? doc.find("atlases") : doc.end();
    if (!doc.is_object() || atlases == doc.end() || !atlases->is_array()) {
        // Returns an empty list, not nullopt, so check_sprite_pictures carries on and reports each
        // sprite of the build list as having no picture.
        problems.push_back({"atlases", "expected a list of atlases"});
        return list;
    }
    // Both sets live across the whole file: a sprite name may appear once over all atlases, not
    // once in each. The first use wins.
    std::set<std::string> sprite_names, atlas_names;
    for (std::size_t a = 0; a < atlases->size(); ++a) {
        const json& ja = (*atlases)[a];
        const std::string where = "atlases[" + std::to_string(a) + "]";
        static const std::regex atlas_name("[A-Za-z0-9_-]+");
        // The name becomes part of file names (picture_file_name, sheet_file_name), so slashes,
        // dots and "@" are kept out of it.
        if (!ja.is_object() || !ja.contains("name") || !ja["name"].is_string() ||
            !std::regex_match(ja["name"].get<std::string>(), atlas_name)) {
            problems.push_back({where + ".name", "expected a name of letters, digits, _ and -"});
            continue;
        }
        ArtAtlas atlas;
        atlas.name = ja["name"].get<std::string>();
        if (!atlas_names.insert(atlas.name).second) {
            problems.push_back({where + ".name", "atlas \"" + atlas.name + "\" is listed twice"});
            continue;
        }
        auto sprites = ja.find("sprites");
        if (sprites == ja.end() || !sprites->is_array()) {
            problems.push_back({where + ".sprites", "expected a list of sprites"});
            continue;
        }
        for (std::size_t i = 0; i < sprites->size(); ++i) {
            const std::string at = where + ".sprites[" + std::to_string(i) + "]";
            auto s = read_sprite((*sprites)[i], at, problems);
            if (!s) continue;
            // Only an entry that read well claims its name, so a faulty one does not make a later
            // good entry of the same name a duplicate.
            if (!sprite_names.insert(s->name).second) {
                problems.push_back({at + ".name", "sprite \"" + s->name + "\" is listed twice"});
                continue;
            }
            atlas.sprites.push_back(std::move(*s));
        }
        // An atlas is kept even when all its sprites were dropped.
        list.atlases.push_back(std::move(atlas));
    }
    return list;
}

// width and height count only when this returns true: if height fails, width has already been
// written.
bool read_svg_size(const std::string& svg_file, double& width, double& height, std::string& error) {
    std::ifstream in(svg_file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The root element: the first "<svg" tag, up to its closing '>'.
    static const std::regex root("<svg\\b([^>]*)>");
    std::smatch m;
    if (!std::regex_search(text, m, root)) {
        error = "has no <svg> root element";
        return false;
    }
    const std::string attributes = m[1].str();
    auto number = [&](const char* name, double& out) {
        // The leading \s is what keeps "stroke-width" from being taken for "width". The first
        // attribute has its space too, since the captured text starts right after "<svg".
        const std::regex attribute(std::string("\\s") + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
        std::smatch a;
        if (!std::regex_search(attributes, a, attribute)) {
            error = std::string("its root has no ") + name;
            return false;
        }
        const std::string v = a[1].str();
        static const std::regex plain("\\s*[0-9]+(\\.[0-9]+)?\\s*");
        // "24", "24.5" and " 24 " pass; "24px", "100%", "-3" and ".5" do not. stod alone would
        // read "24px" as 24.
        if (!std::regex_match(v, plain)) {
            error = std::string("its root's ") + name + " \"" + v +
                    "\" is not a plain number (no units)";
            return false;
        }
        out = std::stod(v);
        return true;
    };
    return number("width", width) && number("height", height);
}

}  // namespace host::art
