#pragma once
// Files named by a player or a designer (level data, scenarios, a font, a served folder's files,
// the data folder's pictures, a recording, a screenshot): read or replaced whatever the name turns
// out to be. Only a regular file, or a link to one, is read or replaced. A directory, a FIFO, a
// socket or a device is refused before it is opened, so nothing blocks on a FIFO nobody writes
// to and no recording lands on /dev/null; a link that loops, a file that may not be read and one
// larger than its kind allows are refused too, each with a reason that says which. Nothing here
// throws.
//
//   host::FileProblem problem;
//   std::vector<std::uint8_t> bytes;
//   if (!host::read_data_file("fonts/a.ttf", host::kMaxFontBytes, bytes, problem))
//       std::cerr << problem.text() << "\n";   // "fonts/a.ttf: is a directory"
//
//   std::string why;
//   if (!host::replace_data_file("shot.png", png, why))
//       std::cerr << "cannot write shot.png: " << why << "\n";   // "it is a device, not ..."
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The largest file of each kind that is read: level data (a build list, scene, template file,
/// scenario, config.json), a font, a file of a served folder, a file of the data folder, a file of
/// certificate authorities.
inline constexpr std::uint64_t kMaxLevelDataBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxFontBytes = std::uint64_t{32} << 20;
inline constexpr std::uint64_t kMaxServedFileBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxDataFolderFileBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxCertificateBytes = std::uint64_t{16} << 20;

/// Why a file cannot be read. The reason goes on after the file's name:
///
///   cannot be read: no such file or directory        (the system's words, for any such reason)
///   cannot be read: too many levels of symbolic links
///   cannot be read: permission denied
///   cannot be read: the name holds a NUL character
///   is a directory
///   is a FIFO, not a regular file                    (also a socket, a device)
///   is too large: 70000000 bytes (at most 67108864, 64 MB)
struct FileProblem {
    std::string file;
    std::string reason;
    /// "file: reason", the file's name escaped so that the message stays one line.
    [[nodiscard]] std::string text() const;
    /// The reason as it goes on after "cannot read the font FILE: ": "no such file or
    /// directory", "is a directory".
    [[nodiscard]] std::string why() const;
};

/// The system's words for an errno value as a message continues them: "no such file or
/// directory".
[[nodiscard]] std::string system_reason(int error);

/// A regular file open to read, closed when it goes. Its size is the one it had when opened; a
/// file that grows meanwhile is read only that far.
class ReadableFile {
public:
    /// The file, when it is a regular file of at most max_bytes that can be opened; otherwise
    /// nullopt with the reason in problem.
    static std::optional<ReadableFile> open(const std::string& file, std::uint64_t max_bytes,
                                            FileProblem& problem);
    ~ReadableFile();
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&&) = delete;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    [[nodiscard]] std::size_t size() const { return size_; }
    /// Reads up to size() bytes into out (which holds that many): the count read, fewer when the
    /// file got shorter since it was opened; nullopt with the reason in problem when a read fails.
    std::optional<std::size_t> read_into(char* out, FileProblem& problem);

private:
    ReadableFile(std::string file, int fd, std::size_t size)
        : file_(std::move(file)), fd_(fd), size_(size) {}
    std::string file_;
    int fd_ = -1;
    std::size_t size_ = 0;
};

/// The whole of a regular file of at most max_bytes into out; false with the reason in problem,
/// out untouched.
bool read_data_file(const std::string& file, std::uint64_t max_bytes,
                    std::vector<std::uint8_t>& out, FileProblem& problem);
bool read_data_file(const std::string& file, std::uint64_t max_bytes, std::string& out,
                    FileProblem& problem);

/// Why `file`, when it is there, is not a regular file (or a link to one), as a message goes on
/// after its name: "is a directory", "is a FIFO, not a regular file", "cannot be read: too many
/// levels of symbolic links"; empty when it is one or is not there (to be made).
[[nodiscard]] std::string not_regular_reason(const std::string& file);

/// The same for a folder: empty when it is one (or a link to one) or is not there; "is not a
/// folder" for a file.
[[nodiscard]] std::string not_folder_reason(const std::string& folder);

/// Why `file` may not be replaced, as a message goes on after "cannot write FILE: " ("it is a
/// folder", "it is a FIFO, not a regular file", the system's words); empty when it may: it is
/// not there, or it is a regular file (or a link to one) the player may write.
[[nodiscard]] std::string replace_refusal(const std::string& file);

/// A file being replaced: the bytes go to "FILE.part" beside it, which takes FILE's place only
/// once it is whole, so that a file made earlier is never half overwritten and a crash leaves the
/// old file or the new one. Claimed before the bytes are made, so that a name that cannot be
/// written is known first.
class FileReplacement {
public:
    /// Null, with why, when the file may not be replaced (replace_refusal) or its part file cannot
    /// be made: a part name that is not a regular file is refused too.
    [[nodiscard]] static std::unique_ptr<FileReplacement> claim(const std::string& file,
                                                                std::string& why);
    /// Removes the part file unless it was kept.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// Writes the bytes and puts them in the file's place; false with why. Once the part file is
    /// whole it is kept, under its own name when it cannot take the file's place (why says so),
    /// and the file is never replaced by anything but a regular file's bytes.
    bool write(std::string_view bytes, std::string& why);

    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] std::string part_file() const { return file_ + ".part"; }

private:
    FileReplacement(std::string file, int fd) : file_(std::move(file)), fd_(fd) {}
    std::string file_;
    int fd_ = -1;
    bool kept_ = false;
};

/// Claims and writes in one go; on failure the part file is removed unless it was whole.
bool replace_data_file(const std::string& file, std::string_view bytes, std::string& why);

}  // namespace host
