#pragma once
// The game's navigation world on the system's Recast and Detour libraries: one solo mesh built
// from the scene's static boxes when the scene has loaded, and straight (corner) paths found on it
// with Detour's A* and string pulling.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    RecastNavigation();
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
    [[nodiscard]] const dtNavMesh* detour_mesh() const { return mesh_.get(); }

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    void clear();

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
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
