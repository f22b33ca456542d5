// The navigation mesh of the shipped house (data/build.json, scene 1): how long building it
// takes with the house's own NavMeshSettings (BM_Nav_HouseMeshBuild/20: a 0.2 m cell) and with a
// 0.1 m cell for comparison (/10; the rest of the settings as shipped), and a path query on the
// shipped mesh through host::RecastNavigation and through the agent beside the same
// Detour calls made directly on the same mesh (nearest polygons, findPath, findStraightPath).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

#include "app/game_runtime.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/nav/recast_navigation.hpp"

namespace {

struct NavHouse {
    host::HeadlessPlatform headless;
    host::RecastNavigation nav;
    host::BuildList list;
    std::unique_ptr<host::Runtime> rt;
    host::NavMeshInput input;
    std::vector<host::Vec3> points;  // random places on the mesh, from a fixed seed
    bool ok = false;

    NavHouse() {
        host::Platform slots = headless.platform();
        slots.navigation = &nav;
        rt = app::make_game_runtime(slots);
        if (!app::open_scene(list, *rt, std::string(CHORES_SOURCE_DIR) + "/data/build.json", 1,
                             std::cerr) ||
            !nav.has_mesh())
            return;
        input = host::gather_nav_mesh_input(*rt);
        // Every eighth polygon's centre, in the mesh's order: places all over the house.
        const dtNavMesh& mesh = *nav.detour_mesh();
        const dtMeshTile* tile = mesh.getTile(0);
        for (int i = 0; tile && tile->header && i < tile->header->polyCount; i += 8) {
            const dtPoly& poly = tile->polys[i];
            host::Vec3 c{0, 0, 0};
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* at = &tile->verts[3 * poly.verts[v]];
                c = c + host::Vec3{at[0], at[1], at[2]};
            }
            points.push_back(c * (1.0f / static_cast<float>(poly.vertCount)));
        }
        ok = points.size() >= 2;
    }
};

// state.range(0): the cell in centimetres.
void BM_Nav_HouseMeshBuild(benchmark::State& state) {
    NavHouse h;
    if (!h.ok) {
        state.SkipWithError("the house did not load or has no navigation mesh");
        return;
    }
    host::NavMeshInput input = h.input;
    input.params.cell_size = static_cast<float>(state.range(0)) / 100.0f;
    std::vector<std::string> problems;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.nav.build(input, problems));
    if (!h.nav.has_mesh()) {
        state.SkipWithError("the house's mesh did not build at this cell");
        return;
    }
    state.counters["shipped_cell"] = h.input.params.cell_size;
    state.counters["boxes"] = static_cast<double>(input.boxes.size());
    state.counters["polygons"] = h.nav.polygon_count();
    state.counters["bytes"] = static_cast<double>(h.nav.mesh_bytes());
}
BENCHMARK(BM_Nav_HouseMeshBuild)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);

// The same question asked of Detour directly, as RecastNavigation asks it.
int bare_path(dtNavMeshQuery& q, host::Vec3 from, host::Vec3 to, host::Vec3 ext,
              std::vector<dtPolyRef>& polys, std::vector<float>& straight) {
    const dtQueryFilter filter;
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    const float e[3] = {ext.x, ext.y, ext.z};
    dtPolyRef ra = 0, rb = 0;
    float pa[3], pb[3];
    q.findNearestPoly(a, e, &filter, &ra, pa);
    q.findNearestPoly(b, e, &filter, &rb, pb);
    int n = 0, m = 0;
    q.findPath(ra, rb, pa, pb, &filter, polys.data(), &n, static_cast<int>(polys.size()));
    if (n == 0) return 0;
    q.findStraightPath(pa, pb, polys.data(), n, straight.data(), nullptr, nullptr, &m,
                       static_cast<int>(polys.size()));
    return m;
}

void BM_Nav_HousePath(benchmark::State& state) {
    NavHouse h;
    if (!h.ok) {
        state.SkipWithError("the house did not load or has no navigation mesh");
        return;
    }
    dtNavMeshQuery q;
    q.init(h.nav.detour_mesh(), 2048);
    std::vector<dtPolyRef> polys(host::RecastNavigation::max_path_polys);
    std::vector<float> straight(3 * polys.size());
    std::vector<host::Vec3> corners;
    host::Object& carrier = h.rt->create_object("BenchAgent");
    auto& agent = carrier.add_component<host::NavMeshAgent>();
    agent.update_position = false;
    const std::size_t n = h.points.size();
    using clock = std::chrono::steady_clock;
    double ours = 0, bare = 0, through_agent = 0;
    std::size_t i = 0;
    long queries = 0;
    for (auto _ : state) {
        const host::Vec3 a = h.points[i % n], b = h.points[(i + 1) % n];
        ++i;
        auto t0 = clock::now();
        benchmark::DoNotOptimize(h.nav.find_path(a, b, corners));
        auto t1 = clock::now();
        benchmark::DoNotOptimize(bare_path(q, a, b, h.nav.search_extents(), polys, straight));
        auto t2 = clock::now();
        carrier.transform().set_position(a);
        benchmark::DoNotOptimize(agent.set_destination(b));
        auto t3 = clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
        through_agent += std::chrono::duration<double>(t3 - t2).count();
        ++queries;
    }
    const double k = static_cast<double>(queries);
    state.counters["path"] = ours / k;
    state.counters["bare"] = bare / k;
    state.counters["agent"] = through_agent / k;
    state.counters["ratio"] = ours / bare;
    state.counters["agent_ratio"] = through_agent / bare;
}
BENCHMARK(BM_Nav_HousePath);

}  // namespace
