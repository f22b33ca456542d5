#pragma once
// The player's data folder (the runtime's persistent_data_path): whole files by plain name,
// directly in the folder. A name that could reach elsewhere is refused, and a write goes to a
// temporary file in the same folder that is then renamed over the target, so a crash leaves the
// old file or the new one, never half of one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/data_file.hpp"

namespace host {

class DataFolder {
public:
    explicit DataFolder(std::string path) : path_(std::move(path)) {}

    [[nodiscard]] const std::string& path() const { return path_; }

    /// A name for a file directly in the folder: not empty, not "." or "..", and no "/", "\",
    /// NUL or other control character.
    [[nodiscard]] static bool is_plain_name(std::string_view name);

    /// A regular file of that name is in the folder (false for a refused name).
    [[nodiscard]] bool exists(std::string_view name) const;
    /// The whole file; false with the reason (and the file's path) in `error`, `out` untouched.
    bool read_all(std::string_view name, std::vector<std::uint8_t>& out, std::string& error,
                  std::size_t max_bytes = kMaxDataFolderFileBytes) const;
    /// Replaces the file (or makes it, and the folder) with these bytes, through a temporary file.
    bool write_all(std::string_view name, std::span<const std::uint8_t> bytes,
                   std::string& error) const;
    /// Removes the file; true also when it was not there.
    bool remove(std::string_view name, std::string& error) const;

private:
    [[nodiscard]] std::string file_path(std::string_view name) const;
    bool refuse(std::string_view name, std::string& error) const;

    std::string path_;
};

}  // namespace host
