// Builds the game's sprite atlases from the art's SVGs: each sprite that art.json lists is
// rendered with rsvg-convert at 1x and 2x its reference size, checked against the build list's
// size, and packed with the others of its atlas into `<atlas>@1x.png` and `<atlas>@2x.png`, with
// `<atlas>.json` saying where each lies. Every problem is reported as "file: reason" and fails
// the run, so a bad SVG fails the build that runs it.
//
//   pack_atlases --art data/art --build-list data/build.json --out build/debug/atlases
//                [--rsvg /usr/bin/rsvg-convert]
//
// Without art.json in the art folder it writes an index of no atlases: the game then draws every
// sprite as a placeholder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/art/art_list.hpp"
#include "host/art/atlas_sheet.hpp"
#include "host/image/image_codec.hpp"

// Runs as a chain of steps that report on stderr and hand failure back to their caller. main turns
// the options into an Options, pack reads the art list and the build list's sizes, and build_atlas
// takes each atlas in turn, getting its pictures from render_sprite, which starts the renderer
// through run. Positions are worked out once at 1x and multiplied for 2x, so both pages share a
// layout. A bad sprite or atlas does not stop the others from being tried, so one run shows as
// many problems as it can. The index is written last, only when every listed atlas has been built.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace host::art;

struct Options {
    // These have no defaults; main takes an empty path to mean that the option was not given.
    fs::path art, build_list, out;
    std::string rsvg = "rsvg-convert";
};

/// Runs argv[0] found on PATH; its exit status, with what it wrote on stderr in `said`.
int run(const std::vector<std::string>& argv, std::string& said) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        said = std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // File actions run in the child in the order they were added: the read end is closed, stderr
    // goes into the pipe, and stdout is then thrown away so that only error text reaches `said`.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself and does not report through errno, so the result is kept for
    // the message below.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end before reading, or read would wait for ever for an
    // end of file.
    close(pipe_fds[1]);
    said.clear();
    char buffer[4096];
    // Reads to the end before waiting for the child. Waiting first could hang both sides once the
    // child had filled the pipe.
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    // Looked at only now, so the pipe is closed on this path too; with no child holding the write
    // end, the loop above ended at once.
    if (spawned != 0) {
        said = "cannot be started: " + std::string(std::strerror(spawned));
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Trims the tail so that the text fits at the end of a one-line message.
    while (!said.empty() && (said.back() == '\n' || said.back() == ' '))
        said.pop_back();
    // A child ended by a signal has no exit status and counts as -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// False only when the file cannot be opened; an empty file gives true and no bytes.
bool read_file(const fs::path& p, std::vector<std::uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool write_file(const fs::path& p, const void* data, std::size_t size, std::string& error) {
    std::ofstream o(p, std::ios::binary | std::ios::trunc);
    o.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!o) {
        error = p.string() + ": cannot be written";
        return false;
    }
    return true;
}

/// The build list's sprite sizes by name.
bool read_build_sizes(const fs::path& file, std::map<std::string, SpriteSize>& out) {
    std::ifstream in(file, std::ios::binary);
    // Parsing without exceptions gives a discarded value for bad JSON, which the next test catches
    // along with a file that did not open.
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!in || doc.is_discarded() || !doc.is_object()) {
        std::cerr << file.string() << ": cannot be read as JSON\n";
        return false;
    }
    // Entries without a text name and whole-number sizes are passed over here; a sprite that
    // needed one is reported later as not listed. If a name comes twice, the last entry counts.
    if (auto it = doc.find("sprites"); it != doc.end() && it->is_array())
        for (const json& e : *it)
            if (e.is_object() && e.value("name", json()).is_string() &&
                e.value("width", json()).is_number_integer() &&
                e.value("height", json()).is_number_integer())
                out[e["name"].get<std::string>()] = {e["width"].get<int>(), e["height"].get<int>()};
    return true;
}

// Copies whole rows at four bytes a pixel, replacing what was there and not blending. The picture
// must fit inside the page at x, y, since nothing is clipped. On a page 8 pixels wide, x = 2 and y
// = 1 start at byte (1 * 8 + 2) * 4 = 40.
void blit(const host::Picture& from, host::Picture& to, int x, int y) {
    for (int row = 0; row < from.height; ++row)
        std::memcpy(&to.rgba[(static_cast<std::size_t>(y + row) * to.width + x) * 4],
                    &from.rgba[static_cast<std::size_t>(row) * from.width * 4],
                    static_cast<std::size_t>(from.width) * 4);
}

/// A sprite rendered at both scales; false with its problems printed.
bool render_sprite(const Options& o, const ArtSprite& s, const SpriteSize& size,
                   host::Picture (&out)[2]) {
    const fs::path svg = o.art / s.svg;
    const std::string shown = svg.string();
    if (!fs::is_regular_file(svg)) {
        std::cerr << shown << ": art.json names it for sprite \"" << s.name
                  << "\", but there is no such file\n";
        return false;
    }
    double w = 0, h = 0;
    std::string error;
    if (!read_svg_size(shown, w, h, error)) {
        std::cerr << shown << ": " << error << "\n";
        return false;
    }
    // Compared exactly, fractions included: an SVG 31.5 wide does not pass for a sprite of 32.
    if (w != size.width || h != size.height) {
        std::cerr << shown << ": its size " << w << " x " << h << " is not sprite \"" << s.name
                  << "\"'s " << size.width << " x " << size.height << " in the build list\n";
        return false;
    }
    for (int k = 0; k < 2; ++k) {
        const fs::path png =
            o.out / "rendered" / (s.name + "@" + std::to_string(atlas_scales[k]) + "x.png");
        std::string said;
        // The zoom is the atlas scale, so a 30 x 20 sprite should come out as 60 x 40 at 2x.
        const int status = run(
            {o.rsvg, "--zoom", std::to_string(atlas_scales[k]), "--output", png.string(), shown},
            said);
        if (status != 0) {
            std::cerr << shown << ": rsvg-convert cannot render it"
                      << (said.empty() ? "" : ": " + said) << "\n";
            return false;
        }
        std::vector<std::uint8_t> bytes;
        if (!read_file(png, bytes) || !host::decode_image(bytes, out[k], error)) {
            std::cerr << shown << ": its rendered picture cannot be read: " << error << "\n";
            return false;
        }
        const int ew = size.width * atlas_scales[k], eh = size.height * atlas_scales[k];
        // The page keeps exactly this much room for the sprite, and blit copies the picture's own
        // width and height, so a larger picture would run over its neighbours.
        if (out[k].width != ew || out[k].height != eh) {
            std::cerr << shown << ": rendered at " << atlas_scales[k] << "x it is " << out[k].width
                      << " x " << out[k].height << " pixels, not " << ew << " x " << eh << "\n";
            return false;
        }
    }
    return true;
}

bool build_atlas(const Options& o, const ArtAtlas& atlas,
                 const std::map<std::string, SpriteSize>& sizes) {
    bool ok = true;
    AtlasSheet sheet;
    sheet.name = atlas.name;
    std::vector<std::array<host::Picture, 2>> pictures;
    // Looks a sprite up in the build list; listed_size is given the lookup as a function because a
    // pressed or disabled look can take the size of the sprite it belongs to.
    auto size_of = [&](const ArtSprite& s, SpriteSize& size) {
        return listed_size(
            s.name,
            [&](const std::string& n, SpriteSize& z) {
                auto it = sizes.find(n);
                if (it == sizes.end()) return false;
                z = it->second;
                return true;
            },
            size);
    };
    // An atlas whose 2x picture the game would refuse to decode is said before anything is
    // rendered.
    std::vector<PixelRect> listed;
    // Sprites without a size are left out of this estimate; the loop below reports them by name.
    for (const ArtSprite& s : atlas.sprites)
        if (SpriteSize size; size_of(s, size)) listed.push_back({0, 0, size.width, size.height});
    // The packing is at 1x, and doubling both sides makes four times the pixels: 2048 x 2048
    // becomes 4096 x 4096. The sum is done in 64 bits so that a huge packing cannot overflow an
    // int.
    if (const Packing p = pack_rectangles(listed);
        std::int64_t{p.width} * p.height * 4 > host::default_max_image_pixels) {
        std::cerr << (o.art / "art.json").string() << ": atlas \"" << atlas.name << "\" at 2x is "
                  << p.width * 2 << " x " << p.height * 2
                  << " pixels, more than the game decodes (4096 x 4096): split it in two\n";
        return false;
    }
    for (const ArtSprite& s : atlas.sprites) {
        SpriteSize size;
        const bool listed = size_of(s, size);
        if (!listed) {
            std::cerr << (o.art / s.svg).string() << ": sprite \"" << s.name
                      << "\" is not in the build list's sprites (nor is the sprite it is the "
                         "pressed or disabled look of)\n";
            // Goes on with the next sprite so that its problems are shown as well; the atlas is
            // given up after the loop.
            ok = false;
            continue;
        }
        host::Picture rendered[2];
        if (!render_sprite(o, s, size, rendered)) {
            ok = false;
            continue;
        }
        SheetSprite out;
        out.name = s.name;
        out.width = size.width;
        out.height = size.height;
        std::copy(std::begin(s.pivot), std::end(s.pivot), out.pivot);
        std::copy(std::begin(s.slice), std::end(s.slice), out.slice);
        // Borders 0 and 2 share the width, 1 and 3 the height. They may meet but not overlap: on a
        // sprite 20 wide, 12 + 8 is accepted and 12 + 9 is refused.
        if (s.slice[0] + s.slice[2] > size.width || s.slice[1] + s.slice[3] > size.height) {
            std::cerr << (o.art / s.svg).string() << ": sprite \"" << s.name
                      << "\"'s slice borders are wider or taller than the sprite\n";
            ok = false;
            continue;
        }
        // The sheet entry and its pictures are added together, past the last check, so one index
        // finds both, and the matching packed rectangle, further down.
        sheet.sprites.push_back(out);
        pictures.push_back({std::move(rendered[0]), std::move(rendered[1])});
    }
    // Nothing of this atlas has been written up to here, apart from the single renders in the work
    // folder.
    if (!ok) return false;
    std::vector<PixelRect> wanted;
    for (const SheetSprite& s : sheet.sprites)
        wanted.push_back({0, 0, s.width, s.height});
    const Packing packing = pack_rectangles(wanted);
    for (int k = 0; k < 2; ++k) {
        const int scale = atlas_scales[k];
        // An atlas with no sprites still gets a page of one pixel per scale step, since a picture
        // of zero size would have nothing to encode.
        sheet.width[k] = std::max(packing.width, 1) * scale;
        sheet.height[k] = std::max(packing.height, 1) * scale;
        host::Picture page;
        page.width = sheet.width[k];
        page.height = sheet.height[k];
        // Zero bytes make the gaps between sprites fully transparent.
        page.rgba.assign(static_cast<std::size_t>(page.width) * page.height * 4, 0);
        for (std::size_t i = 0; i < sheet.sprites.size(); ++i) {
            const PixelRect& r = packing.rects[i];
            // A 1x rectangle at 10, 4 sized 30 x 20 becomes 20, 8 sized 60 x 40 on the 2x page.
            sheet.sprites[i].at[k] = {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
            blit(pictures[i][static_cast<std::size_t>(k)], page, r.x * scale, r.y * scale);
        }
        std::vector<std::uint8_t> png;
        std::string error;
        if (!host::encode_png(page, png, error) ||
            !write_file(o.out / picture_file_name(atlas.name, k), png.data(), png.size(), error)) {
            std::cerr << (o.out / picture_file_name(atlas.name, k)).string() << ": " << error
                      << "\n";
            return false;
        }
    }
    // Has to follow the loop, which fills in the page sizes and the positions for both scales.
    const std::string text = sheet_json(sheet).dump(1) + "\n";
    std::string error;
    if (!write_file(o.out / sheet_file_name(atlas.name), text.data(), text.size(), error)) {
        std::cerr << error << "\n";
        return false;
    }
    return true;
}

int pack(const Options& o) {
    std::error_code ec;
    // Makes the output folder on the way to its subfolder; folders that are already there are not
    // an error.
    fs::create_directories(o.out / "rendered", ec);
    if (ec) {
        std::cerr << o.out.string() << ": cannot be made: " << ec.message() << "\n";
        return 1;
    }
    // A failed run leaves no index: the window then finds no atlases rather than stale ones.
    fs::remove(o.out / atlas_index_file, ec);
    json index = {{"atlases", json::array()}};
    const fs::path art_json = o.art / "art.json";
    if (fs::exists(art_json)) {
        std::vector<ArtProblem> problems;
        auto list = read_art_list(art_json.string(), problems);
        for (const ArtProblem& p : problems)
            std::cerr << art_json.string() << ": " << (p.where.empty() ? "" : p.where + ": ")
                      << p.message << "\n";
        std::map<std::string, SpriteSize> sizes;
        // A problem in the art list ends the run even if a list came back, before anything is
        // rendered. The build list is read only once the art list is in order.
        if (!list || !problems.empty() || !read_build_sizes(o.build_list, sizes)) return 1;
        bool ok = true;
        for (const ArtAtlas& atlas : list->atlases) {
            if (!build_atlas(o, atlas, sizes)) {
                // Remembers the failure but tries the remaining atlases, so their problems are
                // printed in the same run.
                ok = false;
                continue;
            }
            index["atlases"].push_back(atlas.name);
        }
        if (!ok) return 1;
    }
    std::string error;
    const std::string text = index.dump(1) + "\n";
    if (!write_file(o.out / atlas_index_file, text.data(), text.size(), error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Options come in pairs, and a last word without a value is not read here; the count below
    // catches it. An option given twice keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--art")
            o.art = value;
        else if (key == "--build-list")
            o.build_list = value;
        else if (key == "--out")
            o.out = value;
        else if (key == "--rsvg")
            o.rsvg = value;
        else {
            std::cerr << "pack_atlases: unknown option " << key << "\n";
            return 2;
        }
    }
    // The program name plus whole pairs makes an odd count, 7 for the three required options, so
    // an even one means a value is missing.
    if (argc % 2 == 0 || o.art.empty() || o.build_list.empty() || o.out.empty()) {
        std::cerr << "usage: pack_atlases --art FOLDER --build-list FILE --out FOLDER "
                     "[--rsvg PROGRAM]\n";
        // Wrong usage exits with 2, to tell it from a packing run that failed, which gives 1.
        return 2;
    }
    return pack(o);
}
