#pragma once
// A folder of a run's own under the system's temporary folder, removed with what it holds: the
// data folder of a run given none, a served run's certificates.
//
// A run that is killed never reaches its destructor, so its folder would stay behind for good.
// The folder's name carries the run's process id ("chores-run-4242-data-Xq3zPa"), and every new
// folder first removes the ones whose process no longer exists.
#include <filesystem>
#include <string>

namespace app {

class RunFolder {
public:
    /// Under `base` (the system's temporary folder unless given). Throws std::runtime_error
    /// naming `what` when the folder cannot be made.
    explicit RunFolder(const char* what,
                       const std::filesystem::path& base = std::filesystem::temp_directory_path());
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// The start of every run folder's name, before the process id.
inline constexpr const char* run_folder_prefix = "chores-run-";

/// Removes the run folders directly under `base` that this user made and whose process has
/// ended; anything else there is left alone. How many it removed.
int reap_stale_run_folders(const std::filesystem::path& base);

}  // namespace app
