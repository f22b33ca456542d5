#pragma once
// Reading a JSON file of game data (a build list, scene, template file, scenario, config.json)
// into a document, safely whatever the file holds: only regular files of at most kMaxJsonFileBytes
// are read (a directory, FIFO or device is refused before it is opened, so nothing blocks), lists
// and objects nest at most kMaxJsonDepth deep, and every way the text can be wrong, a number
// outside a double's range too, is a problem naming the file, line and column.
//
//   std::vector<host::Problem> problems;
//   if (auto doc = host::read_json_file("data/build.json", problems)) ...
//   else for (const host::Problem& p : problems) std::cerr << p.text() << "\n";
//
// The problems (each with the file's name; "file: message"):
//
//   cannot be read: no such file or directory       (the system's words for why it cannot)
//   cannot be read: too many levels of symbolic links
//   cannot be read: the name holds a NUL character
//   is a directory
//   is a FIFO, not a regular file                   (also a socket, a device)
//   cannot be read: permission denied
//   is too large: 70000000 bytes (at most 67108864, 64 MB)
//   not valid JSON at line 2, column 16: syntax error while parsing object key - ...
//   not valid JSON at line 4, column 1: a NUL character
//   lists and objects nest deeper than 256 levels at line 9, column 1029
//   and, with the field where the number stands ("file: objects[0].position[1]: message"):
//   number out of range at line 3, column 22: 1e400 does not fit a double
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/files/data_file.hpp"
#include "host/level/level_defs.hpp"

namespace host {

/// The largest JSON file that is read: 64 MB.
inline constexpr std::uint64_t kMaxJsonFileBytes = kMaxLevelDataBytes;

/// How deep lists and objects may nest in a JSON file (the outermost one is level 1).
inline constexpr std::size_t kMaxJsonDepth = 256;

/// The line on which each JSON object of a document opens, for messages about a file that is not
/// the one being checked (a piece placed by an instance). Keyed by the object's own storage, which
/// stays where it is when the document is moved.
class JsonLines {
public:
    /// The line (from 1) where the JSON object j opens; 0 when j is not an object of the document.
    [[nodiscard]] std::uint32_t line(const nlohmann::json& j) const;
    void add(const nlohmann::json& object, std::uint32_t line);

private:
    std::unordered_map<const void*, std::uint32_t> lines_;
};

/// Reads a JSON file (which may hold // and /* */ comments); nullopt, and one problem appended to
/// problems (through add_problem), when it cannot be read or is not JSON within the limits above.
/// Never throws a JSON exception. With lines, also records where each JSON object opens.
std::optional<nlohmann::json> read_json_file(const std::string& file,
                                             std::vector<Problem>& problems,
                                             JsonLines* lines = nullptr);

/// The same for text already in memory, with the same limits and problems (named after file): what
/// read_json_file does once it has read the bytes.
std::optional<nlohmann::json> parse_json_text(std::string_view text, const std::string& file,
                                              std::vector<Problem>& problems,
                                              JsonLines* lines = nullptr);

}  // namespace host
