/*
 * Gives each navigation input a byte string and looks for its mesh in three places in order: the
 * kept results, the baked folder, then the caller's builder. The hash is a quick filter and the
 * baked file's name, while the full bytes decide whether two inputs are the same. A result is kept
 * with its problems even when its mesh is null, so an input that failed is not built again while
 * its entry lasts.
 */
#include "host/nav/nav_mesh_cache.hpp"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "host/files/data_folder.hpp"
#include "host/nav/nav_mesh_file.hpp"

namespace host {

void DetourMesh::Deleter::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}

const unsigned char* DetourMesh::data() const {
    const dtNavMesh& m = *mesh;
    const dtMeshTile* tile = m.getTile(0);
    return tile ? tile->data : nullptr;
}

std::size_t DetourMesh::data_size() const {
    const dtNavMesh& m = *mesh;
    const dtMeshTile* tile = m.getTile(0);
    return tile && tile->data ? static_cast<std::size_t>(tile->dataSize) : 0;
}

namespace {

template <class T>
void put(std::vector<std::uint8_t>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

}  // namespace

std::vector<std::uint8_t> nav_input_bytes(const NavMeshInput& input) {
    std::vector<std::uint8_t> out;
    // The exact size, so that the appends never reallocate: one box takes 24 + 4 + 40 = 68 bytes.
    out.reserve(6 * sizeof(float) + sizeof(std::uint32_t) +
                input.boxes.size() * 10 * sizeof(float));
    const NavMeshParams& p = input.params;
    for (float f : {p.agent_radius, p.agent_height, p.agent_max_climb, p.agent_max_slope,
                    p.cell_size, p.cell_height})
        put(out, f);
    put(out, static_cast<std::uint32_t>(input.boxes.size()));
    for (const NavBox& b : input.boxes)
        for (float f : {b.center.x, b.center.y, b.center.z, b.half.x, b.half.y, b.half.z,
                        b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w})
            put(out, f);
    return out;
}

// With a size of 0 the loop is skipped and `from` comes back unchanged, so `bytes` may then be
// null.
std::uint64_t nav_hash(const std::uint8_t* bytes, std::size_t size, std::uint64_t from) {
    std::uint64_t h = from;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ULL;
    }
    return h;
}

NavMeshCache::NavMeshCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

// The reference points into kept_, and a later call that misses may erase or move entries: copy
// the result before calling again.
const NavMeshBuild& NavMeshCache::get(const NavMeshInput& input, const Builder& build) {
    std::vector<std::uint8_t> bytes = nav_input_bytes(input);
    const std::uint64_t hash = nav_hash(bytes.data(), bytes.size());
    // Counts calls as a clock for dropping entries. With room for two, A taken at 1 and 3 and B at
    // 2, a new input drops B.
    ++takes_;
    for (Kept& k : kept_)
        if (k.hash == hash && k.input == bytes) {
            k.used = takes_;
            return k.result;
        }

    NavMeshBuild result;
    if (!baked_folder_.empty() && !input.boxes.empty()) {
        const DataFolder folder(baked_folder_);
        const std::string name = nav_mesh_file_name(hash);
        if (folder.exists(name)) {
            std::vector<std::uint8_t> file;
            std::string error;
            if (folder.read_all(name, file, error))
                result.mesh = read_nav_mesh_file(file, bytes, error);
            if (result.mesh)
                ++baked_loads_;
            else
                result.problems.push_back(baked_folder_ + "/" + name + ": " + error +
                                          "; the mesh is built from the scene instead");
        }
    }
    if (!result.mesh) {
        NavMeshBuild built = build(input);
        ++builds_;
        result.mesh = std::move(built.mesh);
        result.problems.insert(result.problems.end(), built.problems.begin(), built.problems.end());
    }

    // The capacity is at least 1, so kept_ has an entry here and min_element cannot return end(),
    // which erase would not accept.
    if (kept_.size() >= capacity_)
        kept_.erase(std::min_element(kept_.begin(), kept_.end(),
                                     [](const Kept& a, const Kept& b) { return a.used < b.used; }));
    // The bytes are moved only now, since reading a baked file above compares against them.
    kept_.push_back({hash, std::move(bytes), std::move(result), takes_});
    return kept_.back().result;
}

}  // namespace host
