/*
 * Builds a walkable mesh from static boxes with Recast, loads it into Detour and answers path
 * queries on it. A build drops the old mesh, gets the new one from the cache or straight from the
 * pipeline, and then binds the query object to it. Path finding snaps both ends to the mesh,
 * searches for a run of polygons and pulls that run tight into corners. The query and the two path
 * buffers are reused from call to call, so calls on one object must not overlap.
 */
#include "host/nav/recast_navigation.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "host/number_bounds.hpp"
#include "host/runtime.hpp"

namespace host {

// find_path hands polys_ to Detour as an array of dtPolyRef, whose width depends on how Detour was
// configured.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "Detour built with 32-bit polygon refs");

namespace {

// The Recast objects of one build, freed however it ends.
struct Scratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Stages that were not reached leave null pointers, which Recast's free functions accept, so
    // build_tile can return at any point.
    ~Scratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// The twelve triangles of each box, in world space (Recast's winding: counter-clockwise seen
// from outside, so that top faces point up).
void box_triangles(const std::vector<NavBox>& boxes, std::vector<float>& verts,
                   std::vector<int>& tris) {
    static constexpr int faces[12][3] = {
        {0, 2, 1}, {0, 3, 2},  // bottom (y-)
        {4, 5, 6}, {4, 6, 7},  // top (y+)
        {0, 1, 5}, {0, 5, 4},  // z-
        {2, 3, 7}, {2, 7, 6},  // z+
        {1, 2, 6}, {1, 6, 5},  // x+
        {3, 0, 4}, {3, 4, 7},  // x-
    };
    for (const NavBox& b : boxes) {
        // The index of this box's first corner: the second box starts at 8, after 24 floats.
        const int base = static_cast<int>(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
            // Corners 0-3 at the bottom, 4-7 at the top, each square going round x-z-, x+z-,
            // x+z+, x-z+.
            const int k = i % 4;
            // Corner 5 has k = 1 and so lies at (+half.x, +half.y, -half.z).
            const Vec3 local{(k == 1 || k == 2) ? b.half.x : -b.half.x,
                             i < 4 ? -b.half.y : b.half.y, k >= 2 ? b.half.z : -b.half.z};
            // Rotated about the box's own centre first, then moved. The other order would swing
            // the box round the world's origin.
            const Vec3 w = b.center + b.rotation.rotate(local);
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        // The top face {4, 5, 6} goes in as 4, 6, 5, whose normal points to y+.
        for (const auto& f : faces) {
            // Recast takes a triangle as walkable when its normal points up; ours go round
            // clockwise seen from outside in these axes, so each is written reversed.
            tris.insert(tris.end(), {base + f[0], base + f[2], base + f[1]});
        }
    }
}

// Recast's pipeline from the boxes to Detour's tile, into `out`; false (with why in `problems`)
// when no mesh comes of it.
bool build_tile(const NavMeshInput& input, std::vector<std::string>& problems, DetourMesh& out) {
    constexpr long long max_cells = RecastNavigation::max_cells;
    const NavMeshParams& p = input.params;

    std::vector<float> verts;
    std::vector<int> tris;
    box_triangles(input.boxes, verts, tris);
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = p.cell_size;
    cfg.ch = p.cell_height;
    cfg.walkableSlopeAngle = p.agent_max_slope;
    // The agent in cells, as floats first: Recast keeps each in a byte, and a ratio past that (or
    // NaN from a cell of no size) is refused before anything becomes an int.
    const float height_cells = std::ceil(p.agent_height / cfg.ch);
    // Height and radius round up and climb rounds down, so rounding never lets the agent through
    // where it does not fit. With cells 0.2 m high, a height of 1.7 m is 8.5 and becomes 9, while
    // a climb of 0.5 m is 2.5 and becomes 2.
    const float climb_cells = std::floor(p.agent_max_climb / cfg.ch);
    const float radius_cells = std::ceil(p.agent_radius / cfg.cs);
    // Written as negated ranges because comparisons with NaN are false: a plain "> 255" would let
    // NaN through.
    if (!(cfg.cs > 0 && cfg.ch > 0) || !(height_cells >= 0 && height_cells <= 255) ||
        !(climb_cells >= 0 && climb_cells <= 255) || !(radius_cells >= 0 && radius_cells <= 255)) {
        problems.push_back("the agent (radius " + std::to_string(p.agent_radius) + " m, height " +
                           std::to_string(p.agent_height) + " m, climb " +
                           std::to_string(p.agent_max_climb) + " m) is more than 255 cells of " +
                           std::to_string(cfg.cs) + " x " + std::to_string(cfg.ch) +
                           " m, or the cells have no size; no mesh is built: raise "
                           "NavMeshSettings' cell_size or cell_height");
        return false;
    }
    cfg.walkableHeight = static_cast<int>(height_cells);
    cfg.walkableClimb = static_cast<int>(climb_cells);
    cfg.walkableRadius = static_cast<int>(radius_cells);
    // 12 m measured in cells: a cell size of 0.25 m gives 48.
    cfg.maxEdgeLen = bounded_int<int>(12.0f / cfg.cs, 0, 0xfff).value;
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells, so their real size grows with the cell size. At 0.25 m, isolated
    // regions under 64 cells (4 square metres) are dropped, and regions under 400 cells (25 square
    // metres) are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's own limit for a polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    // The two detail settings are in world units, unlike the cell counts above.
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    // Reads the first vertex without looking at the count, so the input needs at least one box.
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Headroom above the highest top, so that its spans are closed.
    cfg.bmax[1] += p.agent_height;
    const float width = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs;
    const float depth = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
    const float layers = (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch;
    // Tested as floats, before rcCalcGridSize turns the sizes into ints. The negated form also
    // refuses NaN and infinity. A scene of 100 by 50 m at 0.25 m is 400 x 200 = 80,000 cells.
    if (!(width * depth <= static_cast<float>(max_cells)) || !(layers < 65535.0f)) {
        problems.push_back("the scene is too large for its cell size (" + std::to_string(width) +
                           " x " + std::to_string(depth) + " cells of " + std::to_string(cfg.cs) +
                           " m, " + std::to_string(layers) + " layers of " +
                           std::to_string(cfg.ch) +
                           " m); no mesh is built: raise NavMeshSettings' cell_size or "
                           "cell_height");
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off Recast's own logging and timers, so a failed stage is reported only through
    // `failed` below.
    rcContext ctx(false);
    Scratch s;
    auto failed = [&](const char* stage) {
        problems.push_back(std::string("Recast could not ") + stage + "; no mesh is built");
        return false;
    };
    s.solid = rcAllocHeightfield();
    if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch))
        return failed("make the height field");
    // Starts as 0, Recast's unwalkable area, and the marking changes only triangles within the
    // slope limit. The others are still rasterized, so walls and steep sides stay in the field as
    // obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris,
                              *s.solid, cfg.walkableClimb))
        return failed("rasterize the boxes");
    // The order matters: this filter can make spans walkable, such as a low step, and the next two
    // take that away at ledges and under low ceilings. Run last, it could bring back spans they
    // had refused.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);
    s.compact = rcAllocCompactHeightfield();
    if (!s.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb,
                                                 *s.solid, *s.compact))
        return failed("compact the height field");
    // Shrinks the floor by the agent's radius, after which a path can treat the agent as a point.
    // It has to come before the regions, which are formed from what is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.compact))
        return failed("keep the agent's radius clear");
    // rcBuildRegions floods outward along the distance field, so that must exist first. The border
    // size is 0 because the whole scene is one tile with no neighbours to join.
    if (!rcBuildDistanceField(&ctx, *s.compact) ||
        !rcBuildRegions(&ctx, *s.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("divide the floor into regions");
    s.contours = rcAllocContourSet();
    if (!s.contours ||
        !rcBuildContours(&ctx, *s.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.contours))
        return failed("trace the regions' outlines");
    s.poly = rcAllocPolyMesh();
    if (!s.poly || !rcBuildPolyMesh(&ctx, *s.contours, cfg.maxVertsPerPoly, *s.poly))
        return failed("make the polygons");
    s.detail = rcAllocPolyMeshDetail();
    if (!s.detail || !rcBuildPolyMeshDetail(&ctx, *s.poly, *s.compact, cfg.detailSampleDist,
                                            cfg.detailSampleMaxError, *s.detail))
        return failed("add the polygons' heights");
    // Caught here so that the message can name the agent; an empty mesh would otherwise fail below
    // as a Detour error.
    if (s.poly->npolys == 0) {
        problems.push_back("nothing in the scene is walkable for an agent of radius " +
                           std::to_string(p.agent_radius) + " m and height " +
                           std::to_string(p.agent_height) + " m; no mesh is built");
        return false;
    }
    // Detour's default filter, which find_path uses, passes only polygons with at least one flag
    // set. A polygon left at 0 could not be walked on.
    for (int i = 0; i < s.poly->npolys; ++i)
        s.poly->flags[i] = s.poly->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    // Zeroed, so the off-mesh connections and the tile's place in a grid stay at none and 0.
    dtNavMeshCreateParams params{};
    params.verts = s.poly->verts;
    params.vertCount = s.poly->nverts;
    params.polys = s.poly->polys;
    params.polyAreas = s.poly->areas;
    params.polyFlags = s.poly->flags;
    params.polyCount = s.poly->npolys;
    params.nvp = s.poly->nvp;
    params.detailMeshes = s.detail->meshes;
    params.detailVerts = s.detail->verts;
    params.detailVertsCount = s.detail->nverts;
    params.detailTris = s.detail->tris;
    params.detailTriCount = s.detail->ntris;
    // In metres here, while the same limits in cfg are in cells.
    params.walkableHeight = p.agent_height;
    params.walkableRadius = p.agent_radius;
    params.walkableClimb = p.agent_max_climb;
    // The polygon vertices are cell steps counted from bmin, so Detour needs these bounds and the
    // cell sizes to get world positions back.
    rcVcopy(params.bmin, s.poly->bmin);
    rcVcopy(params.bmax, s.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Detour keeps vertex indices in 16 bits and refuses a mesh of 65,535 vertices or more.
    if (!dtCreateNavMeshData(&params, &data, &size))
        return failed("make Detour's mesh data (too many vertices?)");
    out.mesh.reset(dtAllocNavMesh());
    if (!out.mesh) {
        dtFree(data);
        return failed("allocate Detour's mesh");
    }
    // As long as init has not succeeded the data is still ours to free; afterwards the mesh frees
    // it.
    if (dtStatusFailed(out.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return failed("load Detour's mesh");
    }
    out.polygons = s.poly->npolys;
    return true;
}

}  // namespace

void RecastNavigation::QueryDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}

// The cache may be null: build() then runs the pipeline on every call.
RecastNavigation::RecastNavigation(NavMeshCache* cache) : cache_(cache) {}
RecastNavigation::~RecastNavigation() = default;

// The query is kept and may still point at the mesh released here, so mesh_ must be checked before
// the query is used, as find_path does.
void RecastNavigation::clear() {
    mesh_.reset();
    mesh_bytes_ = 0;
    polygons_ = 0;
}

void RecastNavigation::build(const NavMeshInput& input, Runtime& rt) {
    std::vector<std::string> problems;
    build(input, problems);
    for (const std::string& p : problems)
        rt.log().error("navigation mesh: " + p);
}

bool RecastNavigation::build(const NavMeshInput& input, std::vector<std::string>& problems) {
    clear();
    // Goes up even when no mesh comes of the build, since the old one is already gone.
    ++version_;
    // An empty scene gives no mesh but is not reported as a problem.
    if (input.boxes.empty()) return false;
    // A copy of the cache's result, sharing its mesh. The move below empties only this copy, and
    // the kept entry stays whole.
    NavMeshBuild built =
        cache_ ? cache_->get(input, &RecastNavigation::build_mesh) : build_mesh(input);
    problems.insert(problems.end(), built.problems.begin(), built.problems.end());
    return built.mesh && use(std::move(built.mesh), input.params, problems);
}

// The mesh is handed out only when build_tile succeeds; a half-made one is dropped, while its
// problems are returned either way.
NavMeshBuild RecastNavigation::build_mesh(const NavMeshInput& input) {
    NavMeshBuild out;
    auto mesh = std::make_shared<DetourMesh>();
    if (build_tile(input, out.problems, *mesh)) out.mesh = std::move(mesh);
    return out;
}

bool RecastNavigation::use(std::shared_ptr<const DetourMesh> mesh, const NavMeshParams& params,
                           std::vector<std::string>& problems) {
    // The most nodes one search can hold. A search that runs out ends at the best polygon found so
    // far, which find_path reports as partial.
    constexpr int max_nodes = 2048;
    // The query only reads the mesh, which may be shared; it is kept from mesh to mesh, and its
    // node pool with it.
    if (!query_) query_.reset(dtAllocNavMeshQuery());
    // init binds the query to the new mesh, and with the same node count it reuses the pool it
    // has. On failure mesh_ is still null from clear(), so find_path answers none.
    if (!query_ || dtStatusFailed(query_->init(mesh->mesh.get(), max_nodes))) {
        query_.reset();
        problems.emplace_back("Recast could not make Detour's query; no mesh is built");
        return false;
    }
    mesh_ = std::move(mesh);
    polygons_ = mesh_->polygons;
    // The tile's data, and the query's node pool and open list (about a node, its links and a
    // place in the list per node).
    mesh_bytes_ = mesh_->data_size() +
                  max_nodes * (sizeof(dtNode) + 2 * sizeof(dtNodeIndex) + sizeof(dtNode*));
    // How far from a given point find_path looks for a polygon, to each side: a radius of 0.4 m
    // gives max(2, 1.6) = 2 m, and 0.6 m gives 2.4 m.
    extents_ = {std::max(2.0f, 4 * params.agent_radius), params.agent_height,
                std::max(2.0f, 4 * params.agent_radius)};
    // Sized here for the longest path, three floats to a corner, so find_path can pass them to
    // Detour as they are.
    polys_.resize(max_path_polys);
    straight_.resize(3 * max_path_polys);
    return true;
}

// `corners` is emptied first, so a result of none leaves it empty whatever it held before.
PathStatus RecastNavigation::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    corners.clear();
    if (!mesh_ || !query_) return PathStatus::none;
    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    const float ext[3] = {extents_.x, extents_.y, extents_.z};
    const dtQueryFilter filter;
    dtPolyRef start_ref = 0, end_ref = 0;
    float start_at[3], end_at[3];
    // Detour reports success with a reference of 0 when no polygon is within reach, so both are
    // checked. start_at receives the point moved onto the mesh.
    if (dtStatusFailed(query_->findNearestPoly(start, ext, &filter, &start_ref, start_at)) ||
        !start_ref)
        return PathStatus::none;
    if (dtStatusFailed(query_->findNearestPoly(end, ext, &filter, &end_ref, end_at)) || !end_ref)
        return PathStatus::none;
    int npolys = 0;
    const dtStatus st = query_->findPath(start_ref, end_ref, start_at, end_at, &filter,
                                         polys_.data(), &npolys, max_path_polys);
    if (dtStatusFailed(st) || npolys == 0) return PathStatus::none;
    // The last polygon is compared as well as the status: a route cut short by the buffer's size
    // also ends somewhere other than end_ref.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys_[npolys - 1] != end_ref;
    // A partial path ends at the point of its last polygon nearest to the destination.
    if (partial &&
        dtStatusFailed(query_->closestPointOnPoly(polys_[npolys - 1], end_at, end_at, nullptr)))
        return PathStatus::none;
    int ncorners = 0;
    // Pulls the run of polygons tight into corners, from start_at to end_at. For a partial path
    // end_at has just been moved onto the last polygon, so the line stays within the run.
    if (dtStatusFailed(query_->findStraightPath(start_at, end_at, polys_.data(), npolys,
                                                straight_.data(), nullptr, nullptr, &ncorners,
                                                max_path_polys)) ||
        ncorners == 0)
        return PathStatus::none;
    corners.reserve(static_cast<std::size_t>(ncorners));
    // Corner 2 is read from floats 6, 7 and 8.
    for (int i = 0; i < ncorners; ++i)
        corners.push_back({straight_[3 * i], straight_[3 * i + 1], straight_[3 * i + 2]});
    return partial ? PathStatus::partial : PathStatus::complete;
}

}  // namespace host
