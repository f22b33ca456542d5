/*
 * Writes a mesh and its input as one block of bytes, and turns such a block back into a Detour
 * mesh. The writer fills a fixed header and copies the input and the tile data behind it. The
 * reader goes the other way through a chain of checks, where each makes the next one possible, and
 * allocates from Detour only when all have passed. Both sides share the header struct and the
 * checksum function, so a change to either needs a new layout version.
 */
#include "host/nav/nav_mesh_file.hpp"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace host {

namespace {

constexpr char magic[8] = {'C', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t layout_version = 1;

// The 8 characters and six 4-byte fields end at offset 32, where the 8-byte checksum is aligned
// without padding. The struct can therefore be copied to and from the file whole.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t detour;
    std::uint32_t input_size;
    std::uint32_t data_size;
    std::int32_t polygons;
    std::uint32_t reserved;
    std::uint64_t checksum;
};
static_assert(sizeof(Header) == 40, "written as its bytes");

std::uint64_t checksum_of(std::span<const std::uint8_t> input, std::span<const std::uint8_t> data) {
    // The hash of the two as one run of bytes.
    return nav_hash(data.data(), data.size(), nav_hash(input.data(), input.size()));
}

// The bytes Detour's tile of this header takes, as Detour lays it out when it loads it; -1 when a
// count is negative or the sum is out of all proportion.
long long detour_layout_size(const dtMeshHeader& h) {
    const long long counts[] = {h.vertCount,       h.polyCount,       h.maxLinkCount,
                                h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                                h.bvNodeCount,     h.offMeshConCount};
    // Checked before the products below: a negative count multiplied by a size_t would turn into a
    // huge positive number. The upper limit keeps the sum far from overflowing 64 bits.
    for (long long c : counts)
        if (c < 0 || c > (1LL << 24)) return -1;
    // Rounds up to a multiple of 4: 13 becomes 16 & ~3 = 16, and 12 becomes 15 & ~3 = 12.
    auto align4 = [](long long x) { return (x + 3) & ~3LL; };
    return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * h.vertCount) +
           align4(static_cast<long long>(sizeof(dtPoly)) * h.polyCount) +
           align4(static_cast<long long>(sizeof(dtLink)) * h.maxLinkCount) +
           align4(static_cast<long long>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
           align4(sizeof(float) * 3 * h.detailVertCount) + align4(4LL * h.detailTriCount) +
           align4(static_cast<long long>(sizeof(dtBVNode)) * h.bvNodeCount) +
           align4(static_cast<long long>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
}

}  // namespace

// "levels/list.txt" gives "levels/navmesh"; a bare "list.txt" gives the relative "navmesh".
std::string baked_nav_mesh_folder(const std::string& build_list) {
    return (std::filesystem::path(build_list).parent_path() / "navmesh").string();
}

std::string nav_mesh_file_name(std::uint64_t input_hash) {
    char name[32];
    // Padded with zeros to 16 digits, so 255 gives "00000000000000ff.navmesh". That is 24
    // characters and the terminator, within the 32.
    std::snprintf(name, sizeof name, "%016llx.navmesh",
                  static_cast<unsigned long long>(input_hash));
    return name;
}

std::vector<std::uint8_t> nav_mesh_file_bytes(std::span<const std::uint8_t> input,
                                              const DetourMesh& mesh) {
    // A view into the mesh's own tile, not a copy. The mesh pointer must not be null, as data()
    // dereferences it.
    const std::span<const std::uint8_t> data(mesh.data(), mesh.data_size());
    Header h{};
    std::memcpy(h.magic, magic, sizeof magic);
    h.version = layout_version;
    h.detour = DT_NAVMESH_VERSION;
    h.input_size = static_cast<std::uint32_t>(input.size());
    h.data_size = static_cast<std::uint32_t>(data.size());
    h.polygons = mesh.polygons;
    h.checksum = checksum_of(input, data);
    // Sized first and copied into, rather than appended to: GCC 12 at -O3 takes the appends of
    // spans for overflows.
    std::vector<std::uint8_t> out(sizeof h + input.size() + data.size());
    std::memcpy(out.data(), &h, sizeof h);
    // An empty span may have a null pointer, which memcpy does not allow even for 0 bytes.
    if (!input.empty()) std::memcpy(out.data() + sizeof h, input.data(), input.size());
    if (!data.empty()) std::memcpy(out.data() + sizeof h + input.size(), data.data(), data.size());
    return out;
}

std::shared_ptr<const DetourMesh> read_nav_mesh_file(std::span<const std::uint8_t> bytes,
                                                     std::span<const std::uint8_t> input,
                                                     std::string& error) {
    Header h{};
    if (bytes.size() < sizeof h) {
        error = "the file is shorter than its header (" + std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    // Copied out rather than read through a cast pointer, since the bytes may not be aligned for a
    // Header.
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, magic, sizeof magic) != 0) {
        error = "the file is not a baked navigation mesh";
        return nullptr;
    }
    if (h.version != layout_version || h.detour != static_cast<std::uint32_t>(DT_NAVMESH_VERSION)) {
        error = "the file is of another version (" + std::to_string(h.version) + ", Detour " +
                std::to_string(h.detour) + "); bake it again";
        return nullptr;
    }
    const std::size_t body = bytes.size() - sizeof h;
    // Added in 64 bits, because two large 32-bit sizes could wrap round to a matching sum. A file
    // of 1000 bytes has a body of 960, for example 68 of input and 892 of tile data. The subspans
    // below rely on this check.
    if (static_cast<std::uint64_t>(h.input_size) + h.data_size != body) {
        error = "the file's sizes (" + std::to_string(h.input_size) + " + " +
                std::to_string(h.data_size) + " bytes) do not add up to its " +
                std::to_string(body) + " bytes after the header";
        return nullptr;
    }
    const auto in_file = bytes.subspan(sizeof h, h.input_size);
    const auto data = bytes.subspan(sizeof h + h.input_size, h.data_size);
    if (checksum_of(in_file, data) != h.checksum) {
        error = "the file is damaged (its checksum does not match)";
        return nullptr;
    }
    // Given both ends of both ranges, std::equal also fails when the lengths differ.
    if (!std::equal(in_file.begin(), in_file.end(), input.begin(), input.end())) {
        error = "the file was baked from another scene's colliders or settings";
        return nullptr;
    }
    dtMeshHeader tile{};
    if (data.size() < sizeof tile) {
        error = "the file's tile is shorter than Detour's header";
        return nullptr;
    }
    std::memcpy(&tile, data.data(), sizeof tile);
    // Detour places its arrays in the tile by the header's counts alone, so the counts must
    // account for exactly the bytes present. Magic and version are tested first, because the
    // counts mean nothing in another layout.
    if (tile.magic != DT_NAVMESH_MAGIC || tile.version != DT_NAVMESH_VERSION ||
        detour_layout_size(tile) != static_cast<long long>(data.size()) || h.polygons < 1 ||
        h.polygons != tile.polyCount) {
        error = "the file's tile is not one Detour laid out";
        return nullptr;
    }
    // Detour frees the tile's data with the mesh, so it has to come from Detour's allocator.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        error = "no memory for the mesh";
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    auto mesh = std::make_shared<DetourMesh>();
    mesh->mesh.reset(dtAllocNavMesh());
    // The copy belongs to this function until init succeeds, so a failure frees it here. After
    // that DT_TILE_FREE_DATA has handed it to the mesh, and freeing it again would be a double
    // free.
    if (!mesh->mesh ||
        dtStatusFailed(mesh->mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        error = "Detour could not load the file's tile";
        return nullptr;
    }
    mesh->polygons = h.polygons;
    return mesh;
}

}  // namespace host
