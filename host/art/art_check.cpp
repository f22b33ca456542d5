/*
 * Compares the art list beside a build list with the sprites that build list defines, in two
 * passes. The first walks the art list's sprites, looks up the size each must have and measures
 * its SVG; the second walks the build list's sprites and reports those the first pass did not
 * meet. Findings are appended to the caller's problems, and one bad sprite does not stop the rest
 * from being checked.
 */
#include "host/art/art_check.hpp"

#include <filesystem>
#include <set>

#include "host/art/art_list.hpp"

namespace host::art {

namespace fs = std::filesystem;

namespace {
// to_string writes six decimals, so 24 arrives as "24.000000": stripping the zeros leaves "24."
// and then the point goes, while 24.5 comes out as "24.5".
std::string number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void check_sprite_pictures(const std::string& build_list, const Assets& assets,
                           std::vector<Problem>& problems) {
    const fs::path art_folder = fs::path(build_list).parent_path() / "art";
    const fs::path art_json = art_folder / "art.json";
    std::error_code ec;
    if (!fs::exists(art_json, ec)) return;
    std::vector<ArtProblem> faults;
    auto list = read_art_list(art_json.string(), faults);
    // Handed on before the list is tested, because when there is no list these faults are the only
    // explanation.
    for (const ArtProblem& f : faults)
        add_problem(problems, {art_json.string(), "", f.where, f.message});
    if (!list) return;
    auto size_of = [&](const std::string& name, SpriteSize& out) {
        const Sprite* s = assets.sprite(name);
        if (!s) return false;
        out = {s->width, s->height};
        return true;
    };
    std::set<std::string, std::less<>> pictured;
    for (const ArtAtlas& atlas : list->atlases)
        for (const ArtSprite& s : atlas.sprites) {
            // Noted before the checks below, so a sprite whose SVG is bad gets that one report and
            // not also "has no picture" from the last loop.
            pictured.insert(s.name);
            const std::string svg = (art_folder / s.svg).string();
            SpriteSize size;
            if (!listed_size(s.name, size_of, size)) {
                add_problem(problems,
                            {art_json.string(), "", "",
                             "sprite \"" + s.name + "\" is not in the build list's sprites"});
                continue;
            }
            double w = 0, h = 0;
            std::string error;
            if (!fs::is_regular_file(svg, ec)) {
                add_problem(
                    problems,
                    {svg, "", "", "no such file; art.json names it for sprite \"" + s.name + "\""});
            } else if (!read_svg_size(svg, w, h, error)) {
                add_problem(problems, {svg, "", "", error});
            } else if (w != size.width || h != size.height) {
                // The comparison is exact: a width of 24.0 matches 24, and 24.5 does not.
                add_problem(problems,
                            {svg, "", "",
                             "its size " + number(w) + " x " + number(h) + " is not sprite \"" +
                                 s.name + "\"'s " + std::to_string(size.width) + " x " +
                                 std::to_string(size.height) + " in the build list"});
            }
        }
    for (const auto& [name, sprite] : assets.sprites())
        if (!pictured.count(name))
            add_problem(problems, {build_list, "", "sprites",
                                   "sprite \"" + name + "\" has no picture in " +
                                       art_json.string() + ": it is drawn as a placeholder"});
}

}  // namespace host::art
