/*
 * Reads, replaces and removes whole files directly inside one folder. A name is checked before any
 * path is built from it, so no call reaches outside the folder by way of its name. The object
 * holds only the folder's path, so each call looks at the disk afresh.
 */
#include "host/files/data_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/files/data_file.hpp"
#include "host/quote.hpp"

namespace host {

namespace {

// Call it straight after the failure, before another system call can change errno.
std::string errno_text() {
    return std::strerror(errno);
}

// A write may take fewer bytes than asked: if 60 of 100 go out, the next call starts at offset 60
// with 40 left. An empty span succeeds without a write.
bool write_fully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool DataFolder::is_plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Compared as unsigned, since a signed char would make UTF-8 bytes from 0x80 up negative,
        // and so below 0x20.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string DataFolder::file_path(std::string_view name) const {
    // An empty path means the current directory, which also keeps back() valid.
    std::string p = path_.empty() ? std::string(".") : path_;
    if (p.back() != '/') p += '/';
    p += name;
    return p;
}

// True means refused, the opposite sense to is_plain_name; error is set only then.
bool DataFolder::refuse(std::string_view name, std::string& error) const {
    if (is_plain_name(name)) return false;
    error = "refused file name " + quoted(name) + " in the data folder " + path_ +
            ": not a plain file name";
    return true;
}

bool DataFolder::exists(std::string_view name) const {
    if (!is_plain_name(name)) return false;
    struct stat st {};
    return ::stat(file_path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DataFolder::read_all(std::string_view name, std::vector<std::uint8_t>& out, std::string& error,
                          std::size_t max_bytes) const {
    if (refuse(name, error)) return false;
    FileProblem problem;
    if (read_data_file(file_path(name), max_bytes, out, problem)) return true;
    error = problem.text();
    return false;
}

bool DataFolder::write_all(std::string_view name, std::span<const std::uint8_t> bytes,
                           std::string& error) const {
    if (refuse(name, error)) return false;
    std::error_code ec;
    // A failure is not reported here; if the folder is still missing, mkstemp fails below and
    // gives the reason.
    std::filesystem::create_directories(path_.empty() ? "." : path_, ec);
    const std::string target = file_path(name);
    // Only a regular file is replaced: a folder, FIFO or device of that name stays as it is.
    if (std::string why = replace_refusal(target); !why.empty()) {
        error = target + ": cannot replace it: " + why;
        return false;
    }
    // mkstemp replaces the X's in place, so temp then holds the real name. Being in the target's
    // folder keeps the rename within one file system.
    std::string temp = file_path("." + std::string(name) + ".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = target + ": cannot be written: " + errno_text();
        return false;
    }
    // Synced before the rename, so the target's name is not given to bytes still waiting to reach
    // the disk.
    const bool written = write_fully(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close may overwrite errno.
    const std::string why = written ? "" : errno_text();
    // close comes first in the test so that it runs even after a failed write.
    if (::close(fd) != 0 || !written) {
        error = target + ": write failed: " + (why.empty() ? errno_text() : why);
        ::unlink(temp.c_str());
        return false;
    }
    ::chmod(temp.c_str(), 0644);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = target + ": cannot replace it: " + errno_text();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool DataFolder::remove(std::string_view name, std::string& error) const {
    if (refuse(name, error)) return false;
    const std::string p = file_path(name);
    // A link is removed itself, not the file it points to.
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) {
        error = p + ": cannot be removed: " + errno_text();
        return false;
    }
    return true;
}

}  // namespace host
