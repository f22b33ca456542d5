#pragma once
// A folder of a run's own under the system's temporary folder, removed with what it holds: the
// data folder of a run given none, a served run's certificates.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace app {

class RunFolder {
public:
    /// Throws std::runtime_error naming `what` when the folder cannot be made.
    explicit RunFolder(const char* what) {
        std::string name =
            (std::filesystem::temp_directory_path() / (std::string("chores-") + what + "-XXXXXX"))
                .string();
        if (!::mkdtemp(name.data()))
            throw std::runtime_error(std::string("cannot make a temporary folder for the ") + what);
        path_ = name;
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace app
