// The navigation meshes kept per game: the same boxes and settings give back the same mesh
// without building it, any change to them gives a new one, and a baked file is taken only when it
// is whole and of exactly the scene's input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/bake.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "host/components/collider.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/files/data_folder.hpp"
#include "host/nav/nav_mesh_cache.hpp"
#include "host/nav/nav_mesh_file.hpp"
#include "host/nav/recast_navigation.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Vec3;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A runtime whose navigation keeps its meshes in `cache`, on a floor with a wall across it.
struct CachedNavWorld {
    host::NavMeshCache& cache;
    host::HeadlessPlatform headless;
    host::RecastNavigation nav{&cache};
    std::unique_ptr<host::Runtime> rt;

    explicit CachedNavWorld(host::NavMeshCache& c) : cache(c) {
        host::Platform p = headless.platform();
        p.navigation = &nav;
        rt = app::make_game_runtime(p);
        box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        box("Wall", {-1, 1, 0}, {6, 2, 0.2f});
    }
    host::Collider& box(const char* name, Vec3 at, Vec3 size) {
        host::Object* o = &rt->create_object(name);
        o->transform().set_position(at);
        auto* c = &o->add_component<host::Collider>();
        c->size = size;
        return *c;
    }
    /// The mesh the scene has after it is built again.
    const host::DetourMesh* rebuilt() {
        rt->rebuild_navigation();
        return nav.shared_mesh().get();
    }
    /// The corners from one side of the wall to the other.
    std::vector<Vec3> corners() {
        std::vector<Vec3> k;
        nav.find_path({0, 0, -3}, {0, 0, 3}, k);
        return k;
    }
};

void expect_same_corners(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, b[i].z);
    }
}

TEST(NavMeshCache, TheSameInputGivesTheSameMeshWithoutBuildingItAgain) {
    host::NavMeshCache cache;
    CachedNavWorld w(cache);
    const host::DetourMesh* first = w.rebuilt();
    ASSERT_NE(first, nullptr);
    const auto path = w.corners();
    ASSERT_GT(path.size(), 2u);
    const std::uint64_t version = w.nav.mesh_version();
    EXPECT_EQ(w.rebuilt(), first);
    EXPECT_EQ(cache.builds(), 1u);
    // Agents still hear of a new load, and the paths are the mesh's own.
    EXPECT_GT(w.nav.mesh_version(), version);
    expect_same_corners(w.corners(), path);
    // Another game's navigation on the same cache takes it too.
    CachedNavWorld other(cache);
    EXPECT_EQ(other.rebuilt(), first);
    EXPECT_EQ(cache.builds(), 1u);
    EXPECT_THAT(w.headless.log.lines(), IsEmpty());
}

TEST(NavMeshCache, AnyChangeToTheBoxesOrTheSettingsIsANewMesh) {
    struct Case {
        const char* what;
        void (*change)(CachedNavWorld&);
    };
    const Case cases[] = {
        {"the wall moved by a tenth of a millimetre",
         [](CachedNavWorld& w) {
             host::Transform& t = w.rt->find("Wall")->transform();
             t.set_local_position(t.local_position() + host::Vec3{1e-4f, 0, 0});
         }},
        {"the wall turned",
         [](CachedNavWorld& w) {
             w.rt->find("Wall")->transform().rotate({0, 5, 0}, {});
         }},
        {"the wall's collider grew",
         [](CachedNavWorld& w) {
             w.rt->find("Wall")->get_component<host::Collider>()->size.z = 0.3f;
         }},
        {"a crate added",
         [](CachedNavWorld& w) {
             w.box("Crate", {3, 0.5f, 3}, {1, 1, 1});
         }},
        {"the agent's radius changed",
         [](CachedNavWorld& w) {
             w.rt->create_object("Settings").add_component<host::NavMeshSettings>().agent_radius =
                 0.4f;
         }},
        {"the cell height changed",
         [](CachedNavWorld& w) {
             w.rt->create_object("Settings").add_component<host::NavMeshSettings>().cell_height =
                 0.06f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::NavMeshCache cache;
        CachedNavWorld w(cache);
        const host::DetourMesh* before = w.rebuilt();
        ASSERT_NE(before, nullptr);
        c.change(w);
        const host::DetourMesh* after = w.rebuilt();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_EQ(cache.builds(), 2u);
        // Built again, it is the mesh a cache that never saw the first input builds.
        host::NavMeshCache fresh;
        host::RecastNavigation alone(&fresh);
        std::vector<std::string> problems;
        ASSERT_TRUE(alone.build(host::gather_nav_mesh_input(*w.rt), problems));
        ASSERT_EQ(alone.shared_mesh()->data_size(), after->data_size());
        EXPECT_EQ(std::memcmp(alone.shared_mesh()->data(), after->data(), after->data_size()), 0);
    }
}

TEST(NavMeshCache, KeepsTheMeshesUsedLatestAndReportsAFailedBuildEachTime) {
    host::NavMeshCache cache(2);
    CachedNavWorld w(cache);
    const host::DetourMesh* a = w.rebuilt();
    host::Object* crate = &w.box("Crate", {3, 0.5f, 3}, {1, 1, 1}).object();
    const host::DetourMesh* b = w.rebuilt();
    crate->set_active(false);
    EXPECT_EQ(w.rebuilt(), a);
    crate->set_active(true);
    EXPECT_EQ(w.rebuilt(), b);
    EXPECT_EQ(cache.builds(), 2u);
    // A third input drops the one used longest ago (the bare wall's).
    auto& settings = w.rt->create_object("Settings").add_component<host::NavMeshSettings>();
    settings.cell_size = 0.01f;  // an agent of 500 cells: no mesh, a problem
    settings.agent_radius = 5.0f;
    EXPECT_EQ(w.rebuilt(), nullptr);
    EXPECT_EQ(w.rebuilt(), nullptr);
    EXPECT_EQ(cache.builds(), 3u);
    EXPECT_EQ(cache.size(), 2u);
    const auto& lines = w.headless.log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0].text, HasSubstr("more than 255 cells"));
    EXPECT_EQ(lines[1].text, lines[0].text);
    settings.object().set_active(false);
    crate->set_active(false);
    EXPECT_NE(w.rebuilt(), nullptr);
    EXPECT_EQ(cache.builds(), 4u);
}

/// A scene's mesh baked into a folder of the test's own.
struct Baked {
    host_test::TempDir dir;
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::vector<Vec3> corners;

    Baked() {
        host::NavMeshCache cache;
        CachedNavWorld w(cache);
        const host::DetourMesh* mesh = w.rebuilt();
        const auto input = host::nav_input_bytes(host::gather_nav_mesh_input(*w.rt));
        name = host::nav_mesh_file_name(host::nav_hash(input.data(), input.size()));
        bytes = host::nav_mesh_file_bytes(input, *mesh);
        corners = w.corners();
        write(bytes);
    }
    void write(const std::vector<std::uint8_t>& file) const {
        std::string error;
        EXPECT_TRUE(host::DataFolder(dir.path("navmesh")).write_all(name, file, error)) << error;
    }
};

TEST(NavMeshCache, ABakedMeshIsTakenInsteadOfBuilt) {
    Baked baked;
    host::NavMeshCache cache;
    cache.set_baked_folder(baked.dir.path("navmesh"));
    CachedNavWorld w(cache);
    ASSERT_NE(w.rebuilt(), nullptr);
    EXPECT_EQ(cache.baked_loads(), 1u);
    EXPECT_EQ(cache.builds(), 0u);
    expect_same_corners(w.corners(), baked.corners);
    EXPECT_THAT(w.headless.log.lines(), IsEmpty());
    // A scene changed since it was baked has another file name: built, and nothing said.
    w.box("Crate", {3, 0.5f, 3}, {1, 1, 1});
    ASSERT_NE(w.rebuilt(), nullptr);
    EXPECT_EQ(cache.builds(), 1u);
    EXPECT_THAT(w.headless.log.lines(), IsEmpty());
}

TEST(NavMeshCache, ABakedFileThatCannotBeUsedIsSaidAndTheMeshBuilt) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<std::uint8_t>&);
        const char* said;
    };
    const Case cases[] = {
        {"empty", [](std::vector<std::uint8_t>& f) { f.clear(); }, "shorter than its header"},
        {"cut short", [](std::vector<std::uint8_t>& f) { f.resize(f.size() - 9); },
         "do not add up"},
        {"another kind of file", [](std::vector<std::uint8_t>& f) { f[0] = 'X'; },
         "not a baked navigation mesh"},
        {"another version", [](std::vector<std::uint8_t>& f) { f[8] = 9; }, "another version"},
        {"a byte of the tile changed", [](std::vector<std::uint8_t>& f) { f[f.size() / 2] ^= 1; },
         "damaged"},
        {"a byte of the input changed", [](std::vector<std::uint8_t>& f) { f[48] ^= 1; },
         "damaged"},
        {"a count in the tile changed, checksum made to match",
         [](std::vector<std::uint8_t>& f) {
             // The tile's polygon count, 24 bytes into Detour's header after ours and the input.
             std::uint32_t input_size;
             std::memcpy(&input_size, f.data() + 16, 4);
             f[40 + input_size + 24] ^= 4;
             const std::uint64_t sum = host::nav_hash(f.data() + 40, f.size() - 40);
             std::memcpy(f.data() + 32, &sum, 8);
         },
         "not one Detour laid out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Baked baked;
        std::vector<std::uint8_t> file = baked.bytes;
        c.spoil(file);
        baked.write(file);
        host::NavMeshCache cache;
        cache.set_baked_folder(baked.dir.path("navmesh"));
        CachedNavWorld w(cache);
        ASSERT_NE(w.rebuilt(), nullptr);
        EXPECT_EQ(cache.builds(), 1u);
        expect_same_corners(w.corners(), baked.corners);
        const auto& lines = w.headless.log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0].text, HasSubstr(baked.name));
        EXPECT_THAT(lines[0].text, HasSubstr(c.said));
        EXPECT_THAT(lines[0].text, HasSubstr("built from the scene instead"));
    }
    // A whole file of another input, under this input's name.
    Baked baked;
    host::NavMeshCache cache;
    cache.set_baked_folder(baked.dir.path("navmesh"));
    CachedNavWorld w(cache);
    w.box("Crate", {3, 0.5f, 3}, {1, 1, 1});
    const host::DetourMesh* mesh = w.rebuilt();
    const auto input = host::nav_input_bytes(host::gather_nav_mesh_input(*w.rt));
    baked.name = host::nav_mesh_file_name(host::nav_hash(input.data(), input.size()));
    baked.write(baked.bytes);
    host::NavMeshCache later;
    later.set_baked_folder(baked.dir.path("navmesh"));
    CachedNavWorld again(later);
    again.box("Crate", {3, 0.5f, 3}, {1, 1, 1});
    const host::DetourMesh* rebuilt = again.rebuilt();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->data_size(), mesh->data_size());
    ASSERT_EQ(again.headless.log.lines().size(), 1u);
    EXPECT_THAT(again.headless.log.lines()[0].text, HasSubstr("another scene's colliders"));
}

TEST(NavMeshCache, TheShippedHouseIsBakedAsItIsNow) {
    // A run of the game's own build list takes the house's mesh from data/navmesh; when this fails
    // the house's colliders or settings changed since: `chores bake` writes the mesh again.
    std::ostringstream err;
    app::AssemblyOptions options;
    options.build_list = std::string(CHORES_SOURCE_DIR) + "/data/build.json";
    auto game = app::GameAssembly::make(options, err);
    ASSERT_TRUE(game) << err.str();
    ASSERT_TRUE(app::open_scene(game->build_list(), game->runtime(), options.build_list, 1, err))
        << err.str();
    EXPECT_EQ(game->nav_meshes().baked_loads(), 1u) << "run `chores bake`";
    EXPECT_EQ(game->nav_meshes().builds(), 0u);
    // The second load of the house takes the mesh it has.
    ASSERT_TRUE(game->runtime().load_scene_now(1));
    EXPECT_EQ(game->nav_meshes().baked_loads(), 1u);
}

TEST(NavMeshCache, BakeWritesEachSceneOnceAndRemovesWhatNoSceneUses) {
    host_test::TempDir dir;
    const std::string build =
        dir.write("build.json", R"({"scenes": ["a.json", "b.json", "c.json"]})");
    const std::string room = R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
        "components": [{"type": "Collider", "size": [8, 1, 8]}]}]})";
    dir.write("a.json", room);
    dir.write("b.json", room);
    dir.write("c.json", R"({"objects": []})");
    const std::string stale = dir.write("navmesh/00000000000000aa.navmesh", "old");
    const std::string kept = dir.write("navmesh/notes.txt", "kept");
    std::ostringstream out, err;
    ASSERT_EQ(app::bake_nav_meshes(build, out, err), 0) << err.str();
    EXPECT_THAT(err.str(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(kept));
    std::size_t meshes = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path("navmesh")))
        meshes += e.path().extension() == ".navmesh";
    EXPECT_EQ(meshes, 1u);  // the two rooms are one input
    EXPECT_THAT(out.str(), HasSubstr("scene 0 (a)"));
    EXPECT_THAT(out.str(), HasSubstr("scene 1 (b)"));
    EXPECT_THAT(out.str(), HasSubstr("removed "));
    // A scene whose mesh cannot be built fails the bake, naming it.
    dir.write("c.json", R"({"objects": [{"name": "Settings", "components": [
        {"type": "NavMeshSettings", "cell_size": 0.01, "agent_radius": 5}]},
        {"name": "Floor", "components": [{"type": "Collider", "size": [8, 1, 8]}]}]})");
    std::ostringstream out2, err2;
    EXPECT_EQ(app::bake_nav_meshes(build, out2, err2), 1);
    EXPECT_THAT(err2.str(), HasSubstr("scene 2 (c)"));
    EXPECT_THAT(err2.str(), HasSubstr("more than 255 cells"));
}

}  // namespace
