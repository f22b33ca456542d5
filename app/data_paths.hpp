#pragma once
// Where the game's own data folder is, whatever the current folder: what `chores plan` without a
// build list opens.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// What the search for the data folder goes by.
struct DataPlaces {
    std::string env;                 // $CHORES_DATA, a folder; empty when unset
    std::filesystem::path exe;       // the executable's own path; empty when unknown
    std::filesystem::path built_in;  // the source tree's data folder, as it was at build time

    /// This program's: $CHORES_DATA, /proc/self/exe, and the folder baked in when it was built.
    [[nodiscard]] static DataPlaces of_this_program();
};

/// The folders that may hold the data, in the order they are searched, each once: $CHORES_DATA,
/// a data folder beside the executable or beside any folder above it, the built-in one.
[[nodiscard]] std::vector<std::filesystem::path> data_folders(const DataPlaces& places);

/// The file name ("build.json") in the first of those folders that has it. nullopt when none
/// has, with where it looked in `looked` ("$CHORES_DATA (not set), /opt/chores/data, ...").
[[nodiscard]] std::optional<std::filesystem::path> find_data_file(std::string_view name,
                                                                  const DataPlaces& places,
                                                                  std::string& looked);

}  // namespace app
