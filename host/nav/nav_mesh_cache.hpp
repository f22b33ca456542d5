#pragma once
// The navigation meshes a game has built, kept for as long as the game runs, so that loading the
// same scene again (the house, between every chore) hands back the mesh built the first time
// instead of building it once more from the same colliders. A mesh is found by its input: the
// static boxes and the settings, compared bit for bit, so a box moved by a hair or a setting
// changed is a new input and a new mesh. The game's assembly owns one, and every navigation of
// that game shares it; another game in the same process has its own.
//
// With a baked folder (level data's navmesh/, written by `chores bake`), an input not yet built
// in this run is looked for there first, in a file named by the input's hash (see
// host/nav/nav_mesh_file.hpp), before it is built.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/platform/navigation.hpp"

class dtNavMesh;

namespace host {

/// A Detour mesh as built, shared read-only by every navigation that uses it.
struct DetourMesh {
    struct Deleter {
        void operator()(dtNavMesh* m) const;
    };
    std::unique_ptr<dtNavMesh, Deleter> mesh;
    int polygons = 0;
    /// The tile's data (what a baked file keeps of it).
    [[nodiscard]] const unsigned char* data() const;
    [[nodiscard]] std::size_t data_size() const;
};

/// What building an input came to: a mesh (null when none came of it) and the problems found,
/// which a navigation reports each time it takes this result, as if it had built it then.
struct NavMeshBuild {
    std::shared_ptr<const DetourMesh> mesh;
    std::vector<std::string> problems;
};

/// The input as the bytes it is compared, hashed and baked by: the settings, then each box's
/// centre, half extents and rotation, as their floats' bits.
[[nodiscard]] std::vector<std::uint8_t> nav_input_bytes(const NavMeshInput& input);
/// 64-bit FNV-1a of some bytes: a baked file's name and its checksum. `from` is the hash of the
/// bytes before these, for a run of bytes hashed in pieces.
[[nodiscard]] std::uint64_t nav_hash(const std::uint8_t* bytes, std::size_t size,
                                     std::uint64_t from = 14695981039346656037ULL);

class NavMeshCache {
public:
    /// Builds the mesh of an input (RecastNavigation's pipeline).
    using Builder = std::function<NavMeshBuild(const NavMeshInput&)>;

    /// Keeps at most `capacity` (at least 1) inputs' results, dropping the one used longest ago.
    explicit NavMeshCache(std::size_t capacity = 8);

    /// Looks for baked meshes in this folder from now on; empty: none.
    void set_baked_folder(std::string folder) { baked_folder_ = std::move(folder); }
    [[nodiscard]] const std::string& baked_folder() const { return baked_folder_; }

    /// The result for `input`: the one kept, else the baked one, else `build(input)` (kept from
    /// then on). A baked file that cannot be used adds its problem to the result's problems
    /// (each time the input is taken, like the build's own) and the mesh is built instead.
    const NavMeshBuild& get(const NavMeshInput& input, const Builder& build);

    /// Meshes built (not found kept or baked) since the cache was made.
    [[nodiscard]] std::uint64_t builds() const { return builds_; }
    /// Meshes read from baked files.
    [[nodiscard]] std::uint64_t baked_loads() const { return baked_loads_; }
    [[nodiscard]] std::size_t size() const { return kept_.size(); }

private:
    struct Kept {
        std::uint64_t hash = 0;
        std::vector<std::uint8_t> input;
        NavMeshBuild result;
        std::uint64_t used = 0;  // when it was last taken, in takes
    };

    std::size_t capacity_;
    std::string baked_folder_;
    std::vector<Kept> kept_;
    std::uint64_t takes_ = 0;
    std::uint64_t builds_ = 0;
    std::uint64_t baked_loads_ = 0;
};

}  // namespace host
