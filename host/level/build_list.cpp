/*
 * Turns a JSON build list and the level files it names into scenes and templates that a runtime
 * can build, and checks such files outside a game. Loading has two halves: everything is first
 * read and parsed into locals, gathering problems as it goes, and only if none was added do
 * assets, tags and templates go to the runtime and the files get their links. A scene is then
 * built by number from its parsed file and links, so a load must have succeeded first. The checker
 * runs the same load for a build list and then builds its scenes to check their screens. For a
 * lone file it instead collects the names the file may use from the nearest build list.
 */
#include "host/level/build_list.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "host/art/art_check.hpp"
#include "host/key_table.hpp"
#include "host/level/designer_tags.hpp"
#include "host/level/level_parser.hpp"
#include "host/level/piece_library.hpp"
#include "host/level/screen_check.hpp"
#include "host/quote.hpp"
#include "host/render/font.hpp"

namespace host {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Resolves an entry against the folder of the list, not the working directory: "../art/a.json" in
// "levels/build.json" gives "art/a.json". The normalising works on the text alone, so the file
// need not exist, and two spellings of one relative path come out equal, which lets read() notice
// a scene file that is named twice.
std::string relative_to(const std::string& list_path, const std::string& entry) {
    fs::path p(entry);
    if (p.is_absolute()) return entry;
    return (fs::path(list_path).parent_path() / p).lexically_normal().string();
}

const KeyTable build_list_keys("a build list",
                               {"scenes", "templates", "sprites", "materials", "tags"});
const KeyTable sprite_keys("a sprite", {"name", "file", "width", "height"});
const KeyTable material_keys("a material", {"name", "color"});

// Reads the "sprites" and "materials" tables into the runtime's assets.
void read_assets(const json& doc, const std::string& path, Assets& assets,
                 std::vector<Problem>& problems) {
    // A missing table is no problem: a build list may do without sprites or materials.
    if (auto sprites = doc.find("sprites"); sprites != doc.end()) {
        if (!sprites->is_array())
            add_problem(problems, {path, "", "sprites", "expected a list"});
        else
            for (std::size_t i = 0; i < sprites->size(); ++i) {
                const json& s = (*sprites)[i];
                // The place a problem is reported at, counted from 0: a bad file name in the third
                // sprite is reported at "sprites[2].file".
                const std::string at = "sprites[" + std::to_string(i) + "]";
                // The name is what the sprite is looked up by, so an entry without one is reported
                // and skipped whole. Later faults in an entry are reported too, but the entry is
                // kept, so one pass can list several of them.
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                    add_problem(problems, {path, "", at, "a sprite needs a \"name\" string"});
                    continue;
                }
                Sprite sp{s["name"].get<std::string>(), "", 0, 0};
                if (auto f = s.find("file"); f != s.end()) {
                    if (f->is_string())
                        sp.file = f->get<std::string>();
                    else
                        add_problem(problems, {path, "", at + ".file", "expected a file name"});
                }
                for (auto k = s.begin(); k != s.end(); ++k)
                    if (!sprite_keys.allows(k.key()))
                        add_problem(problems,
                                    {path, "", at + "." + escaped(k.key()), sprite_keys.unknown()});
                // A size that is left out stays 0. One that is given must be a whole number from 0
                // to kMaxSpriteSize, and the first letter of the key picks the field it goes to.
                for (const char* k : {"width", "height"}) {
                    auto v = s.find(k);
                    if (v == s.end()) continue;
                    if (auto n = whole_number(*v, 0, kMaxSpriteSize))
                        (k[0] == 'w' ? sp.width : sp.height) = static_cast<int>(*n);
                    else
                        add_problem(problems,
                                    {path, "", at + "." + k, "expected a size in pixels"});
                }
                // Must come before add_sprite, or the sprite would find itself. The duplicate is
                // still added, which does no harm in read(): the problem just noted makes it drop
                // the whole scratch set.
                if (assets.sprite(sp.name))
                    add_problem(problems,
                                {path, "", at, "duplicate sprite " + host::quoted(sp.name)});
                assets.add_sprite(std::move(sp));
            }
    }
    if (auto mats = doc.find("materials"); mats != doc.end()) {
        if (!mats->is_array())
            add_problem(problems, {path, "", "materials", "expected a list"});
        else
            for (std::size_t i = 0; i < mats->size(); ++i) {
                const json& m = (*mats)[i];
                const std::string at = "materials[" + std::to_string(i) + "]";
                if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) {
                    add_problem(problems, {path, "", at, "a material needs a \"name\" string"});
                    continue;
                }
                Material mat;
                mat.name = m["name"].get<std::string>();
                for (auto k = m.begin(); k != m.end(); ++k)
                    if (!material_keys.allows(k.key()))
                        add_problem(problems, {path, "", at + "." + escaped(k.key()),
                                               material_keys.unknown()});
                if (auto c = m.find("color"); c != m.end()) {
                    // Alpha starts at 1, so a list of three numbers means an opaque colour.
                    float f[4] = {1, 1, 1, 1};
                    std::size_t bad = 0;
                    switch (read_floats(*c, 3, 4, f, bad)) {
                        case FloatsRead::ok:
                            mat.color = {f[0], f[1], f[2], f[3]};
                            break;
                        case FloatsRead::not_a_list:
                            add_problem(problems, {path, "", at + ".color",
                                                   "expected [r, g, b] or [r, g, b, a]"});
                            break;
                        // Here bad holds the index of the number at fault, so the problem can
                        // point at it: color[1] for the green value. The material keeps its
                        // default colour.
                        case FloatsRead::out_of_range:
                            add_problem(problems,
                                        {path, "", at + ".color[" + std::to_string(bad) + "]",
                                         float_range_problem((*c)[bad])});
                            break;
                    }
                }
                // As for sprites, the look-up has to precede the add.
                if (assets.material(mat.name))
                    add_problem(problems,
                                {path, "", at, "duplicate material " + host::quoted(mat.name)});
                assets.add_material(std::move(mat));
            }
    }
}

// Returns the files named under the key, resolved against the list's folder and in the list's
// order. The required flag matters only when the key is absent: an empty list gives an empty
// result with no problem, which read() tests for itself. An entry that is not a string is reported
// and left out, so later results move up and positions match the JSON only when no problem was
// added.
std::vector<std::string> file_list(const json& doc, const char* key, const std::string& path,
                                   std::vector<Problem>& problems, bool required) {
    std::vector<std::string> out;
    auto it = doc.find(key);
    if (it == doc.end()) {
        if (required)
            add_problem(problems, {path, "", key, "the build list needs a list of files"});
        return out;
    }
    if (!it->is_array()) {
        add_problem(problems, {path, "", key, "expected a list of file names"});
        return out;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        if (!e.is_string()) {
            add_problem(problems, {path, "", std::string(key) + "[" + std::to_string(i) + "]",
                                   "expected a file name"});
            continue;
        }
        out.push_back(relative_to(path, e.get<std::string>()));
    }
    return out;
}

}  // namespace

// Starts from an empty list, so a failed load does not leave the previous scenes behind. Problems
// are appended to the caller's vector, which may already hold some from other files.
bool BuildList::load(const std::string& path, Runtime& runtime, std::vector<Problem>& problems,
                     std::vector<Problem>* warnings) {
    scenes_.clear();
    templates_.clear();
    template_files_.clear();
    by_name_.clear();
    // Every value's type is tested before it is read; should one still not be, the build list's
    // problem says so instead of the exception ending the program.
    try {
        return read(path, runtime, problems, warnings);
    } catch (const json::exception& e) {
        // What read() had stored is dropped again, since the exception may have come after
        // templates were added. Only JSON exceptions are turned into a problem; others go on to
        // the caller.
        add_problem(problems, {path, "", "", std::string("cannot be checked: ") + e.what()});
        scenes_.clear();
        templates_.clear();
        template_files_.clear();
        by_name_.clear();
        return false;
    }
}

bool BuildList::read(const std::string& path, Runtime& runtime, std::vector<Problem>& problems,
                     std::vector<Problem>* warnings) {
    // The caller's earlier problems must not fail this load, so success is judged by whether the
    // count has grown since here.
    const std::size_t problems_before = problem_count(problems);
    auto doc = read_json_file(path, problems);
    if (!doc) return false;
    if (!doc->is_object()) {
        add_problem(problems, {path, "", "", "expected a build list {\"scenes\": [...], ...}"});
        return false;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (!build_list_keys.allows(it.key()))
            add_problem(problems, {path, "", escaped(it.key()), build_list_keys.unknown()});
    std::vector<std::string> scene_paths = file_list(*doc, "scenes", path, problems, true);
    std::vector<std::string> template_paths = file_list(*doc, "templates", path, problems, false);
    // Catches "scenes": [], which file_list accepts. When a problem was already added, such as the
    // missing key, this second message is held back.
    if (scene_paths.empty() && problem_count(problems) == problems_before)
        add_problem(problems, {path, "", "scenes", "the build list names no scene"});

    // Assets go to a scratch set first so a failed load leaves the runtime's untouched.
    Assets scratch;
    read_assets(*doc, path, scratch, problems);
    // The tags the code compares and the build list's own; the runtime's table takes the latter
    // only once everything loaded.
    TagTable tags = runtime.types().tags();
    read_designer_tags(*doc, path, tags, &problems);

    // Template names first: templates and scenes may name any of them.
    std::vector<std::pair<const std::string*, json>> template_docs;  // each file read, by path
    std::set<std::string, std::less<>> template_names;
    for (const std::string& tp : template_paths) {
        auto tdoc = read_json_file(tp, problems);
        if (!tdoc) continue;
        if (auto list = tdoc->find("templates"); list != tdoc->end() && list->is_array())
            for (const json& t : *list)
                if (t.is_object() && t.contains("name") && t["name"].is_string()) {
                    // One set serves all template files, so a name used in two different files is
                    // a duplicate as well.
                    if (!template_names.insert(t["name"].get<std::string>()).second)
                        add_problem(problems, {tp, escaped(t["name"].get_ref<const std::string&>()),
                                               "name", "duplicate template name"});
                }
        // The stored pointer refers to an element of template_paths, which must therefore not be
        // changed until the parsing below is done.
        template_docs.emplace_back(&tp, std::move(*tdoc));
    }
    // Piece names, as every file name of level data, are relative to the build list's folder.
    PieceLibrary pieces(fs::path(path).parent_path().string());
    // The context points at locals and its callbacks capture them by reference, so it is of use
    // only inside this call. The callbacks answer from the names collected above, before any
    // template or asset is in the runtime.
    LevelContext ctx;
    ctx.types = &runtime.types();
    ctx.tags = &tags;
    ctx.pieces = &pieces;
    ctx.has_template = [&](std::string_view n) { return template_names.count(n) > 0; };
    ctx.has_sprite = [&](std::string_view n) { return scratch.sprite(n) != nullptr; };
    ctx.has_material = [&](std::string_view n) { return scratch.material(n) != nullptr; };

    std::vector<std::shared_ptr<const LevelFile>> tfiles;
    for (const auto& [tp, tdoc] : template_docs) {
        // Held by shared pointer because the templates made from a file's roots share it with
        // template_files_.
        auto f = parse_level(tdoc, *tp, "templates", ctx, problems, warnings);
        if (f) tfiles.push_back(std::make_shared<const LevelFile>(std::move(*f)));
    }
    std::vector<Scene> scenes;
    // A file named for several scene numbers (one house for several modes) is read and linked
    // once.
    std::map<std::string, std::shared_ptr<const LevelFile>> read;
    for (const std::string& sp : scene_paths) {
        // The entry is made before the file is read, so a file that fails stays in the map as null
        // and a second mention neither reads it again nor repeats its problems.
        auto [it, fresh] = read.try_emplace(sp);
        if (fresh) {
            if (auto sdoc = read_json_file(sp, problems)) {
                auto f = parse_level(*sdoc, sp, "objects", ctx, problems, warnings);
                if (f) it->second = std::make_shared<const LevelFile>(std::move(*f));
            }
        }
        // Scenes are numbered by their place in the list, and a scene's name is its file name
        // without folder and extension: "levels/house.json" becomes "house". The links stay null
        // until the templates exist.
        scenes.push_back({fs::path(sp).stem().string(), it->second, nullptr});
    }
    // The turning point: assets, tags and parsed files are still in locals, so returning here
    // leaves the runtime's own as they were. A new check that can refuse the build list belongs
    // above this line. Warnings do not count.
    if (problem_count(problems) != problems_before) return false;

    for (const auto& [name, sp] : scratch.sprites())
        runtime.assets().add_sprite(*sp);
    for (const auto& [name, m] : scratch.materials())
        runtime.assets().add_material(*m);
    // The context still points at tags, which is moved from here on, so no file may be parsed with
    // it after this line.
    runtime.types().tags() = std::move(tags);
    template_files_ = std::move(tfiles);
    // Every template first, then each file's links: templates may name each other.
    std::vector<std::shared_ptr<LevelLinks>> template_links;
    for (const auto& tf : template_files_) {
        // All templates of a file share one LevelLinks, which is empty for now. It is filled in
        // place further down, so the templates that already hold the pointer see the result.
        auto links = template_links.emplace_back(std::make_shared<LevelLinks>());
        for (const ObjectDef& def : tf->roots) {
            templates_.push_back(std::make_unique<LevelTemplate>(tf, def, links));
            // The raw pointer stays good while templates_ grows, because the vector moves only the
            // unique_ptrs and not the templates they own.
            by_name_.try_emplace(templates_.back()->name(), templates_.back().get());
            runtime.add_resource(*templates_.back());
        }
    }
    // Goes through by_name_, so it can be used only once the loop above has entered the templates
    // of all files.
    TemplateLookup lookup = [this](std::string_view n) { return find_template(n); };
    // The two vectors run in step, one LevelLinks for each template file. Assigning through the
    // pointer is essential: replacing the pointer itself would leave the templates with the empty
    // links.
    for (std::size_t i = 0; i < template_files_.size(); ++i)
        *template_links[i] = link_level(*template_files_[i], runtime, lookup);
    std::map<const LevelFile*, std::shared_ptr<const LevelLinks>> scene_links;
    for (Scene& scene : scenes) {
        // Keyed by the parsed file rather than the scene, so with scenes a, b, a the third finds
        // the links the first one made.
        auto& links = scene_links[scene.file.get()];
        if (!links)
            links = std::make_shared<const LevelLinks>(link_level(*scene.file, runtime, lookup));
        scene.links = links;
    }
    scenes_ = std::move(scenes);
    return true;
}

// A number outside the list gives an empty name.
std::string BuildList::scene_name(int number) const {
    return number >= 0 && number < scene_count() ? scenes_[static_cast<std::size_t>(number)].name
                                                 : std::string();
}

// Nothing is left to read at this point, as load() has parsed and linked all the files; this only
// tells whether the number names a scene that has its file.
bool BuildList::prepare_scene(int number, Runtime&) {
    return number >= 0 && number < scene_count() && scenes_[static_cast<std::size_t>(number)].file;
}

// Does not check the number: the caller must pass one that prepare_scene() accepts, after a
// successful load. The root pointers refer into the parsed file, which the scene keeps alive.
void BuildList::build_scene(int number, Runtime& runtime) {
    const LevelFile& f = *scenes_[static_cast<std::size_t>(number)].file;
    std::vector<const ObjectDef*> roots;
    roots.reserve(f.roots.size());
    for (const ObjectDef& d : f.roots)
        roots.push_back(&d);
    build_objects(runtime, f, roots, nullptr, *scenes_[static_cast<std::size_t>(number)].links);
}

// Null for an unknown name. The template belongs to this list, and the pointer ends with the next
// load(), which clears templates_.
const Template* BuildList::find_template(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

// Null for a number outside the list. Scenes that name the same file return the same pointer,
// which the screen check uses to visit it once.
const LevelFile* BuildList::scene_file(int number) const {
    return number >= 0 && number < scene_count()
               ? scenes_[static_cast<std::size_t>(number)].file.get()
               : nullptr;
}

namespace {

// The build list that a lone scene or template file belongs to: build.json beside it or above.
std::string owning_build_list(const std::string& file) {
    // The error-code forms are used so that a path that cannot be resolved or looked at counts as
    // having no build list instead of throwing.
    std::error_code ec;
    const fs::path start = fs::absolute(file, ec);
    if (ec) return {};
    // Walks up from the file's own folder, and the nearest build.json wins: for
    // /game/levels/a.json it tries /game/levels, then /game, then /. The path is made absolute
    // first, or the walk would end at the working directory.
    for (fs::path dir = start.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        fs::path candidate = dir / "build.json";
        if (fs::exists(candidate, ec)) return candidate.string();
        // The parent of a root directory is the root itself, so without this the loop would not
        // end.
        if (dir == dir.root_path()) break;
    }
    return {};
}

/// The roots made since the runtime had `before` of them.
std::vector<Object*> roots_since(const Runtime& rt, std::size_t before) {
    // Relies on new roots being appended after the existing ones. The pointers do not own the
    // objects, which remain the runtime's.
    std::vector<Object*> out;
    for (std::size_t i = before; i < rt.roots().size(); ++i)
        out.push_back(rt.roots()[i].get());
    return out;
}

/// Builds every scene of a loaded build list (a file named for several scene numbers once) and
/// checks its screens.
void check_scene_screens(BuildList& list, Runtime& rt, ScreenCheck& screens,
                         std::vector<Problem>& problems) {
    std::set<const LevelFile*> done;
    for (int n = 0; n < list.scene_count(); ++n) {
        const LevelFile* f = list.scene_file(n);
        // Skips a scene without a file and one whose file was already checked under another
        // number.
        if (!f || !done.insert(f).second) continue;
        // Taken anew for each scene, because the roots of the scenes built before are still in the
        // runtime and must not be checked again as part of this one.
        const std::size_t before = rt.roots().size();
        list.build_scene(n, rt);
        screens.check(f->file, rt, roots_since(rt, before), problems);
    }
}

}  // namespace

std::vector<Problem> check_level_files(
    const std::vector<std::string>& files,
    const std::function<std::unique_ptr<Runtime>()>& make_runtime, std::vector<Problem>* warnings) {
    std::vector<Problem> problems;
    // Opened once, when the first scene that passes is checked.
    std::optional<ScreenCheck> screens;
    // Delays the font until a scene is ready to be checked, so a run in which no file gets that
    // far does not open it.
    auto screen_check = [&]() -> ScreenCheck& {
        if (!screens) screens.emplace(render::default_font_file);
        return *screens;
    };
    for (const std::string& file : files) {
        auto doc = read_json_file(file, problems);
        if (!doc) continue;
        // A runtime for each file, so the assets, tags and objects of one do not affect the check
        // of the next.
        auto rt = make_runtime();
        // The "scenes" key is what marks a build list. The document read here serves only to tell
        // the kinds apart, since load() reads the file again by its path.
        if (doc->is_object() && doc->contains("scenes")) {
            BuildList list;
            // Screens and sprite pictures are checked only after a clean load, as they need the
            // built objects and the assets the load gave the runtime.
            if (list.load(file, *rt, problems, warnings)) {
                check_scene_screens(list, *rt, screen_check(), problems);
                art::check_sprite_pictures(file, rt->assets(), problems);
            }
            continue;
        }
        // A lone scene or template file: the names of templates and assets come from its build
        // list. They are read leniently, so that a problem elsewhere in the build list (another
        // scene, say) does not make every name in this file look missing.
        std::set<std::string, std::less<>> templates, sprites, materials;
        // A copy that takes the build list's tags for this parse, leaving the runtime's own table
        // alone.
        TagTable tags = rt->types().tags();
        const std::string owner = owning_build_list(file);
        // Pieces are found from the build list's folder, as in a full load; with no build list,
        // from the folder of the file itself.
        PieceLibrary pieces(
            fs::path(owner.empty() ? fs::absolute(file) : fs::path(owner)).parent_path().string());
        if (!owner.empty()) {
            // Collects the problems of the build list and its template files and is then dropped,
            // so what is returned is about the file that was asked for.
            std::vector<Problem> ignored;
            if (auto list_doc = read_json_file(owner, ignored); list_doc && list_doc->is_object()) {
                // Takes the usable names and passes over malformed entries in silence, where
                // read_assets would report them.
                auto names = [&](const char* key, std::set<std::string, std::less<>>& out) {
                    if (auto it = list_doc->find(key); it != list_doc->end() && it->is_array())
                        for (const json& e : *it)
                            if (e.is_object() && e.contains("name") && e["name"].is_string())
                                out.insert(e["name"].get<std::string>());
                };
                names("sprites", sprites);
                names("materials", materials);
                // The null stands for the problem list: bad tags are not reported here.
                read_designer_tags(*list_doc, owner, tags, nullptr);
                for (const std::string& tp :
                     file_list(*list_doc, "templates", owner, ignored, false))
                    if (auto tdoc = read_json_file(tp, ignored); tdoc && tdoc->is_object())
                        if (auto t = tdoc->find("templates"); t != tdoc->end() && t->is_array())
                            for (const json& e : *t)
                                if (e.is_object() && e.contains("name") && e["name"].is_string())
                                    templates.insert(e["name"].get<std::string>());
            }
        }
        LevelContext ctx;
        ctx.types = &rt->types();
        ctx.tags = &tags;
        ctx.has_template = [&](std::string_view n) { return templates.count(n) > 0; };
        ctx.has_sprite = [&](std::string_view n) { return sprites.count(n) > 0; };
        ctx.has_material = [&](std::string_view n) { return materials.count(n) > 0; };
        ctx.pieces = &pieces;
        // A file with a "templates" key is parsed as templates. Anything else is treated as a
        // scene, even a document that is not an object.
        const char* key = doc->is_object() && doc->contains("templates") ? "templates" : "objects";
        const std::size_t before = problem_count(problems);
        auto level = parse_level(*doc, file, key, ctx, problems, warnings);
        // Template files are done once parsed, as they have no scene to build. A scene goes on
        // only if its own parse added no problem; those of earlier files are in the same vector,
        // hence the count taken before.
        if (!level || problem_count(problems) != before || key != std::string_view("objects"))
            continue;
        // A scene alone is built without its build list's pictures and templates: its screens
        // need only the rectangles, texts and buttons of its own objects.
        const LevelLinks links = link_level(*level, *rt, [](std::string_view) { return nullptr; });
        std::vector<const ObjectDef*> defs;
        for (const ObjectDef& d : level->roots)
            defs.push_back(&d);
        // Leaves out of the check any roots the new runtime already had.
        const std::size_t roots_before = rt->roots().size();
        build_objects(*rt, *level, defs, nullptr, links);
        screen_check().check(file, *rt, roots_since(*rt, roots_before), problems);
    }
    return problems;
}

}  // namespace host
