#pragma once
// The navigation world as the runtime sees it: when a scene has loaded, the runtime hands it the
// scene's static solid boxes and the scene's navigation settings, and it builds a walkable mesh
// from them; agents then ask it for paths between two world points. A scene without static boxes
// has no mesh, and every path query answers "no path".
//
// host::RecastNavigation (host/nav/recast_navigation.hpp) is the mesh the game runs on;
// tests may hand the runtime a navigation of their own that answers whatever paths they like.
#include <cstdint>
#include <string>
#include <vector>

#include "host/math.hpp"

namespace host {

class Runtime;

/// The designer's values for building a scene's mesh (NavMeshSettings carries them in a scene).
struct NavMeshParams {
    float agent_radius = 0.3f;     // metres kept clear of walls
    float agent_height = 1.8f;     // metres of headroom a walkable place needs
    float agent_max_climb = 0.4f;  // metres of step an agent walks up
    float agent_max_slope = 45;    // degrees of the steepest walkable slope
    float cell_size = 0.1f;        // metres: the mesh's horizontal resolution
    float cell_height = 0.05f;     // metres: its vertical resolution
};

/// A solid box of the scene, in world space: its centre, its half extents along its own axes,
/// and its rotation.
struct NavBox {
    Vec3 center;
    Vec3 half;
    Quat rotation;
};

/// What a mesh is built from.
struct NavMeshInput {
    NavMeshParams params;
    std::vector<NavBox> boxes;
};

enum class PathStatus {
    none,      // no path: no mesh, or start or end not near it
    complete,  // reaches the destination
    partial,   // ends at the reachable point nearest to the destination
};

class Navigation {
public:
    virtual ~Navigation() = default;
    /// Replaces the mesh with one built from `input`; an input without boxes leaves no mesh.
    /// Problems (a mesh too large, nothing walkable) are error lines on `rt`'s log.
    virtual void build(const NavMeshInput& input, Runtime& rt) = 0;
    /// Whether there is a mesh to find paths on.
    [[nodiscard]] virtual bool has_mesh() const = 0;
    /// Counts the meshes built, so an agent knows when its path is of an older one.
    [[nodiscard]] virtual std::uint64_t mesh_version() const = 0;
    /// The corners of the path from `from` to `to` in world space, first at the path's start and
    /// last at its end, into `corners` (cleared first); none when there is no path.
    virtual PathStatus find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) = 0;
};

}  // namespace host
