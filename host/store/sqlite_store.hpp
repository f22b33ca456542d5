#pragma once
// The player's progress on disk: a small SQLite database beside the player's other data, one row
// per key. Everything is loaded into memory when the store opens, so reads never touch SQLite;
// each set_* is written through to the file at once.
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "host/log.hpp"
#include "host/store/memory_store.hpp"
#include "host/store/settings_store.hpp"

namespace host {

/// Where the game keeps the player's progress: $XDG_DATA_HOME/chores/progress.db, else
/// $HOME/.local/share/chores/progress.db, else ./progress.db. An XDG_DATA_HOME that is empty or
/// not an absolute path is ignored, as the XDG base directory rules ask.
[[nodiscard]] std::filesystem::path default_store_path();

/// SettingsStore backed by an SQLite file.
///
/// Opening never fails and never throws. Everything is read before anything is written, and
/// problems are reported as one error line on the Log:
/// - a file that cannot be written (read-only file or folder, locked by another program, failing
///   writes) is read and left exactly as it is; the session runs with its progress, and changes
///   are kept in memory only (persistent() false);
/// - a file that cannot even be read, for a passing reason (locked, I/O error) or because the
///   system will not let the game open it or its log (another owner's, no read permission), is
///   left where it is and the session starts empty, in memory only, with an error line saying
///   which file and why; the progress in it is there again once the trouble has passed;
/// - another program's database (one with tables or views other than `settings`) is refused and
///   left untouched; the session starts empty, in memory only;
/// - a file whose contents are not a usable store (not a database, damaged, a table of the wrong
///   shape or a STRICT table whose columns cannot hold what the game saves) is moved aside to
///   "<name>.unreadable-N" (first N whose name is free, together with its -wal/-shm files) and a
///   fresh store is started at the original path;
/// - values are read by the type they are kept as, so a `settings` table whose columns another
///   tool declared with other types (REAL, TEXT, ...) still gives back every save;
/// - rows that cannot be understood are skipped when loading but stay in the file;
/// - when no file can be used at all, the store keeps working in memory only.
/// A write that fails (disk full, ...) logs an error naming the key; the value is still kept in
/// memory, so the rest of the session sees it. set_ints writes its values in one transaction:
/// when one of them fails, none is written.
///
/// Use from one thread at a time.
class SqliteStore final : public SettingsStore {
public:
    SqliteStore(std::filesystem::path path, Log& log);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    [[nodiscard]] int get_int(std::string_view key, int def = 0) const override {
        return values_.get_int(key, def);
    }
    [[nodiscard]] float get_float(std::string_view key, float def = 0.0f) const override {
        return values_.get_float(key, def);
    }
    void set_int(std::string_view key, int value) override;
    void set_float(std::string_view key, float value) override;
    void set_ints(std::initializer_list<IntSetting> values) override;
    [[nodiscard]] bool has(std::string_view key) const override { return values_.has(key); }
    void delete_all() override;
    [[nodiscard]] std::vector<StoreEntry> entries() const override { return values_.entries(); }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    /// False when the store fell back to memory only: nothing is saved this session.
    [[nodiscard]] bool persistent() const { return db_ != nullptr; }

    struct Connection;  // the open database and its prepared statements (sqlite_store.cpp)

private:
    void save(std::string_view key, StoreValue value);
    // Writes one row; false, with SQLite's message in `why`, when it could not.
    bool write(std::string_view key, StoreValue value, std::string& why);

    std::filesystem::path path_;
    Log& log_;
    MemoryStore values_;
    std::unique_ptr<Connection> db_;
};

}  // namespace host
