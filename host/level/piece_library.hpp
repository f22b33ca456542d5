#pragma once
// The piece files that scenes place with instances, each read once however many instances place
// it. A piece is a scene file ({"objects": [...]}) whose objects an instance entry puts in its own
// place in another scene (or piece): see docs/level-data.md, "Pieces and instances". Not to be
// confused with templates, which the game copies while it runs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/level/json_file.hpp"

namespace host {

/// One piece file as read: its document and the line of each of its objects.
struct PieceFile {
    std::string name;  // as instances name it (relative to the library's folder)
    std::string path;  // the name resolved against the folder: what identifies the file
    nlohmann::json document;
    JsonLines lines;
    /// The piece's objects (its "objects" list); null when the file could not be used.
    const nlohmann::json* objects = nullptr;
    /// Why the file cannot be used ("pieces/door.json: cannot be read: ..."); empty when it can.
    std::string problem;
};

class PieceLibrary {
public:
    /// Piece names are relative to folder (the build list's), absolute names are used as they are.
    explicit PieceLibrary(std::string folder) : folder_(std::move(folder)) {}

    /// The piece named name, read on first use; check problem before using its objects.
    const PieceFile& piece(const std::string& name);

private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<PieceFile>, std::less<>> by_path_;
};

}  // namespace host
