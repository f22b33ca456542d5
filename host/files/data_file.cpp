#include "host/files/data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/quote.hpp"

namespace host {

namespace {

/// A file name is shown whole unless it is longer than any the system can open.
constexpr std::size_t kShownFileChars = 4096;

/// What a file that is neither a regular file nor a directory is, for its message.
const char* special_kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

/// Why a file of this kind and size is not read; empty when it is.
std::string read_refusal(const struct stat& st, std::uint64_t max_bytes) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode))
        return std::string("is ") + special_kind(st.st_mode) + ", not a regular file";
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
        return "is too large: " + std::to_string(st.st_size) + " bytes (at most " +
               std::to_string(max_bytes) +
               (max_bytes >> 20 ? ", " + std::to_string(max_bytes >> 20) + " MB)" : ")");
    return {};
}

/// Why a file of this kind is not replaced; empty when it may be.
std::string replace_kind_refusal(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode))
        return std::string("it is ") + special_kind(st.st_mode) + ", not a regular file";
    return {};
}

/// Empty when nothing stands at the name (it is to be made); otherwise why it cannot be used:
/// the system's words when it cannot be looked at, else what judge says of its kind.
template <class Judge>
std::string what_stands_at(const std::string& name, Judge judge) {
    if (name.find('\0') != std::string::npos)
        return "cannot be read: the name holds a NUL character";
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return errno == ENOENT ? std::string() : "cannot be read: " + system_reason(errno);
    return judge(st);
}

template <class Bytes>
bool read_whole(const std::string& file, std::uint64_t max_bytes, Bytes& out,
                FileProblem& problem) {
    auto in = ReadableFile::open(file, max_bytes, problem);
    if (!in) return false;
    Bytes bytes(in->size(), 0);
    const auto got = in->read_into(reinterpret_cast<char*>(bytes.data()), problem);
    if (!got) return false;
    bytes.resize(*got);
    out = std::move(bytes);
    return true;
}

}  // namespace

std::string FileProblem::text() const {
    return escaped(file, kShownFileChars) + ": " + reason;
}

std::string FileProblem::why() const {
    static constexpr std::string_view unreadable = "cannot be read: ";
    return reason.starts_with(unreadable) ? reason.substr(unreadable.size()) : reason;
}

std::string system_reason(int error) {
    std::string s = std::strerror(error);
    if (s.size() > 1 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'a' && s[1] <= 'z') s[0] += 'a' - 'A';
    return s;
}

std::optional<ReadableFile> ReadableFile::open(const std::string& file, std::uint64_t max_bytes,
                                               FileProblem& problem) {
    auto refuse = [&](std::string reason) -> std::optional<ReadableFile> {
        problem = {file, std::move(reason)};
        return std::nullopt;
    };
    if (file.find('\0') != std::string::npos)
        return refuse("cannot be read: the name holds a NUL character");
    // The kind and size first, so that a FIFO or device is never opened; then the open file's
    // again, in case another took its place meanwhile (which O_NONBLOCK keeps from blocking).
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return refuse("cannot be read: " + system_reason(errno));
    if (std::string why = read_refusal(st, max_bytes); !why.empty()) return refuse(std::move(why));
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse("cannot be read: " + system_reason(errno));
    ReadableFile opened(file, fd, 0);
    if (::fstat(fd, &st) != 0) return refuse("cannot be read: " + system_reason(errno));
    if (std::string why = read_refusal(st, max_bytes); !why.empty()) return refuse(std::move(why));
    opened.size_ = static_cast<std::size_t>(st.st_size);
    return opened;
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : file_(std::move(other.file_)), fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

std::optional<std::size_t> ReadableFile::read_into(char* out, FileProblem& problem) {
    std::size_t got = 0;
    while (got < size_) {
        const ssize_t n = ::read(fd_, out + got, size_ - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = {file_, "cannot be read: " + system_reason(errno)};
            return std::nullopt;
        }
        if (n == 0) break;  // the file got shorter since it was opened
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool read_data_file(const std::string& file, std::uint64_t max_bytes,
                    std::vector<std::uint8_t>& out, FileProblem& problem) {
    return read_whole(file, max_bytes, out, problem);
}

bool read_data_file(const std::string& file, std::uint64_t max_bytes, std::string& out,
                    FileProblem& problem) {
    return read_whole(file, max_bytes, out, problem);
}

std::string not_regular_reason(const std::string& file) {
    return what_stands_at(file, [](const struct stat& st) {
        return S_ISREG(st.st_mode) ? std::string()
                                   : read_refusal(st, static_cast<std::uint64_t>(-1));
    });
}

std::string not_folder_reason(const std::string& folder) {
    return what_stands_at(folder, [](const struct stat& st) {
        return S_ISDIR(st.st_mode) ? std::string() : std::string("is not a folder");
    });
}

std::string replace_refusal(const std::string& file) {
    if (file.find('\0') != std::string::npos) return "the name holds a NUL character";
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // Not there (nor what a link points at): made new. Anything else is the system's reason.
        return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
    }
    if (std::string why = replace_kind_refusal(st); !why.empty()) return why;
    // The file itself must be replaceable too: an existing one the player may not write stays.
    if (::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
}

std::unique_ptr<FileReplacement> FileReplacement::claim(const std::string& file, std::string& why) {
    if (why = replace_refusal(file); !why.empty()) return nullptr;
    // A part file left by an earlier attempt is written over, but only when it is a regular file:
    // the part is never a link (O_NOFOLLOW), and a FIFO there is not waited on (O_NONBLOCK).
    const std::string part = file + ".part";
    struct stat st {};
    if (::lstat(part.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = part + " is in the way: " +
              (S_ISLNK(st.st_mode) ? std::string("it is a link") : replace_kind_refusal(st));
        return nullptr;
    }
    const int fd =
        ::open(part.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    const bool examined = ::fstat(fd, &st) == 0;
    if (!examined || !S_ISREG(st.st_mode)) {
        why = examined ? part + " is in the way: " + replace_kind_refusal(st)
                       : std::string(std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileReplacement>(new FileReplacement(file, fd));
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(part_file().c_str());
}

bool FileReplacement::write(std::string_view bytes, std::string& why) {
    if (fd_ < 0) {
        why = "it was written already";
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        why = std::strerror(errno);
        return false;
    }
    kept_ = true;  // whole: kept, in its place or beside it
    const std::string part = part_file();
    // Again just before: what was a file when claimed may have been replaced by a device since.
    if (std::string refused = replace_refusal(file_); !refused.empty()) {
        why = refused + " (the new one is kept in " + part + ")";
        return false;
    }
    if (std::rename(part.c_str(), file_.c_str()) != 0) {
        why = std::string(std::strerror(errno)) + " (it is kept in " + part + ")";
        return false;
    }
    return true;
}

bool replace_data_file(const std::string& file, std::string_view bytes, std::string& why) {
    auto replacement = FileReplacement::claim(file, why);
    return replacement && replacement->write(bytes, why);
}

}  // namespace host
