#include "app/run_folder.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

/// The process id a run folder's name carries ("chores-run-4242-data-Xq3zPa"), or 0 when the name
/// is not a run folder's.
pid_t owner_of(std::string_view name) {
    const std::string_view prefix = run_folder_prefix;
    if (!name.starts_with(prefix)) return 0;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    if (ec != std::errc() || end != name.data() + dash || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

/// Only a process that is certainly gone frees its folder: one that cannot be signalled for lack
/// of permission is alive, and so is this one.
bool has_ended(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int reap_stale_run_folders(const fs::path& base) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = owner_of(it->path().filename().string());
        if (pid == 0) continue;
        // A folder, not a link to one, and this user's: another user's runs are theirs to tidy.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        if (!has_ended(pid)) continue;
        std::error_code gone;
        fs::remove_all(it->path(), gone);
        if (!gone) ++removed;
    }
    return removed;
}

RunFolder::RunFolder(const char* what, const fs::path& base) {
    reap_stale_run_folders(base);
    std::string name = (base / (std::string(run_folder_prefix) + std::to_string(::getpid()) + "-" +
                                what + "-XXXXXX"))
                           .string();
    if (!::mkdtemp(name.data()))
        throw std::runtime_error(std::string("cannot make a temporary folder for the ") + what);
    path_ = name;
}

RunFolder::~RunFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace app
