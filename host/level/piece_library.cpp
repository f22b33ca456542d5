/*
 * Turns a piece name into a normalized path and keeps one PieceFile per path. The entry is made
 * before the file is read, so a failed read or a malformed document is kept too, and later calls
 * get the same problem without reading again. A failed check sets problem and returns early, with
 * objects still null.
 */
#include "host/level/piece_library.hpp"

#include <filesystem>

#include "host/key_table.hpp"

namespace host {

namespace fs = std::filesystem;

namespace {

const KeyTable piece_file_keys("a piece file", {"objects"});

std::string resolved(const std::string& folder, const std::string& name) {
    const fs::path p(name);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(folder) / p).lexically_normal().string();
}

}  // namespace

const PieceFile& PieceLibrary::piece(const std::string& name) {
    // Spellings of one path share an entry: with folder "levels", "a/../door.json" and "door.json"
    // both become "levels/door.json". The entry keeps the name it was first asked by.
    std::string path = resolved(folder_, name);
    auto [it, fresh] = by_path_.try_emplace(path);
    if (!fresh) return *it->second;
    it->second = std::make_unique<PieceFile>();
    PieceFile& piece = *it->second;
    piece.name = name;
    piece.path = std::move(path);
    std::vector<Problem> problems;
    auto doc = read_json_file(piece.path, problems, &piece.lines);
    if (!doc) {
        // The reader's own words, named after the piece as instances name it.
        Problem p = problems.empty() ? Problem{} : problems.front();
        p.file = name;
        piece.problem = p.text();
        return piece;
    }
    piece.document = std::move(*doc);
    const nlohmann::json& d = piece.document;
    if (!d.is_object()) {
        piece.problem = name + ": expected a piece file {\"objects\": [...]}";
        return piece;
    }
    for (auto k = d.begin(); k != d.end(); ++k)
        if (!piece_file_keys.allows(k.key())) {
            piece.problem = name + ": " + escaped(k.key()) + ": " + piece_file_keys.unknown();
            return piece;
        }
    auto objects = d.find("objects");
    if (objects == d.end() || !objects->is_array()) {
        piece.problem = name + ": objects: expected a list of objects";
        return piece;
    }
    // Points into piece.document, so the document must be in its final place first and stay
    // unchanged.
    piece.objects = &*objects;
    return piece;
}

}  // namespace host
