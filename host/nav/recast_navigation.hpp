#pragma once
// The game's navigation world on the system's Recast and Detour libraries: one solo mesh built
// from the scene's static boxes when the scene has loaded, and straight (corner) paths found on it
// with Detour's A* and string pulling. Given a NavMeshCache, a scene whose boxes and settings are
// the same as a scene built before takes that scene's mesh instead of building it again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/nav/nav_mesh_cache.hpp"
#include "host/platform/navigation.hpp"

class dtNavMesh;
class dtNavMeshQuery;

namespace host {

class RecastNavigation : public Navigation {
public:
    /// Grids larger than this many cells are refused (a scene kilometres across at 0.1 m cells).
    static constexpr long long max_cells = 4096LL * 4096LL;
    /// Polygons a path may cross and corners it may have.
    static constexpr int max_path_polys = 256;

    /// Without a cache, every scene's mesh is built as it loads; the cache outlives the navigation.
    explicit RecastNavigation(NavMeshCache* cache = nullptr);
    ~RecastNavigation() override;
    RecastNavigation(const RecastNavigation&) = delete;
    RecastNavigation& operator=(const RecastNavigation&) = delete;

    void build(const NavMeshInput& input, Runtime& rt) override;
    /// The same, reporting problems into `problems` instead of a log; false when no mesh came of
    /// it (an input without boxes gives no mesh and no problem).
    bool build(const NavMeshInput& input, std::vector<std::string>& problems);
    [[nodiscard]] bool has_mesh() const override { return mesh_ != nullptr; }
    [[nodiscard]] std::uint64_t mesh_version() const override { return version_; }
    PathStatus find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) override;

    /// Bytes of the mesh's data and the query's node pool, as Detour allocated them.
    [[nodiscard]] std::size_t mesh_bytes() const { return mesh_bytes_; }
    [[nodiscard]] int polygon_count() const { return polygons_; }
    /// How far around a point (metres, each way) a path's ends look for the mesh.
    [[nodiscard]] Vec3 search_extents() const { return extents_; }
    /// The Detour mesh itself (null without one), for benchmarks that query it directly.
    [[nodiscard]] const dtNavMesh* detour_mesh() const {
        return mesh_ ? mesh_->mesh.get() : nullptr;
    }
    /// The mesh as built (null without one), shared with the cache and other navigations.
    [[nodiscard]] const std::shared_ptr<const DetourMesh>& shared_mesh() const { return mesh_; }

    /// Builds the mesh of an input with Recast, without a cache; what NavMeshCache calls.
    [[nodiscard]] static NavMeshBuild build_mesh(const NavMeshInput& input);

private:
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    void clear();
    // Finds paths on `mesh` from now on.
    bool use(std::shared_ptr<const DetourMesh> mesh, const NavMeshParams& params,
             std::vector<std::string>& problems);

    NavMeshCache* cache_;
    std::shared_ptr<const DetourMesh> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::uint64_t version_ = 0;
    std::size_t mesh_bytes_ = 0;
    int polygons_ = 0;
    Vec3 extents_{2, 2, 2};
    // Scratch of find_path, kept to spare an allocation per query.
    std::vector<unsigned int> polys_;  // Detour's dtPolyRef
    std::vector<float> straight_;
};

}  // namespace host
