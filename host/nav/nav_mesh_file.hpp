#pragma once
// A baked navigation mesh: the input it was built from and Detour's tile data, in one file named
// by the input's hash ("0123456789abcdef.navmesh"), so that a game finds the mesh of a scene
// without building it. The file keeps the whole input, not only its hash, so a mesh is only ever
// taken for exactly the input it was built from; a checksum over the rest and a check of Detour's
// own layout against the file's size keep a damaged file from being handed to Detour.
//
// The layout (host byte order, every field 4 bytes unless said):
//   "CHNAVMSH"  8 bytes
//   version     of this layout (1)
//   detour      Detour's data version the tile was made with
//   input size  bytes of the input (nav_input_bytes)
//   data size   bytes of Detour's tile data
//   polygons    the mesh's polygons
//   reserved    0
//   checksum    8 bytes: nav_hash over the input and the tile data
//   the input, then the tile data
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/nav/nav_mesh_cache.hpp"

namespace host {

/// The folder a build list's scenes' meshes are baked into: navmesh/ beside it.
[[nodiscard]] std::string baked_nav_mesh_folder(const std::string& build_list);

/// "0123456789abcdef.navmesh": where the mesh of an input of this hash is baked.
[[nodiscard]] std::string nav_mesh_file_name(std::uint64_t input_hash);

/// The file for a mesh built from `input` (nav_input_bytes).
[[nodiscard]] std::vector<std::uint8_t> nav_mesh_file_bytes(std::span<const std::uint8_t> input,
                                                            const DetourMesh& mesh);

/// The mesh in a file's bytes when they are whole and of exactly `input`; null otherwise, with
/// what is wrong in `error`.
[[nodiscard]] std::shared_ptr<const DetourMesh> read_nav_mesh_file(
    std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> input, std::string& error);

}  // namespace host
