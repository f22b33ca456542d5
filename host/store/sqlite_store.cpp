#include "host/store/sqlite_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace host {

namespace {

// One row per key. `kind` says how to read `value`: 0 is an int (stored as an SQLite INTEGER),
// 1 is a float (stored as an SQLite REAL, widened to double, which is exact). `value` has no
// declared type on purpose: a column with NUMERIC or REAL affinity would turn -0.0 into the
// integer 0 on disk. SQLite cannot hold NaN and stores it as NULL, so a float row whose value is
// NULL reads back as NaN. WITHOUT ROWID keeps the table as one b-tree keyed by `key`, so an
// upsert touches a single tree.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM settings";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteAll = "DELETE FROM settings";

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

// How long a write waits for another process holding the file's write lock. Nothing else should
// ever hold it, and the game's frame must not stall for long when something does.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kMemoryOnly = "progress will only be kept in memory this session";

struct OpenResult {
    std::unique_ptr<SqliteStore::Connection> connection;
    MemoryStore values;
    std::vector<std::string> skipped;  // error lines for rows left out of `values`
    int code = SQLITE_OK;
    std::string message;
};

// A stored SQLite value as it would be written in SQL, for error lines.
std::string describe(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT: {
            std::array<char, 32> text{};
            const double value = sqlite3_column_double(statement, column);
            const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
            return std::string(text.data(), end);
        }
        case SQLITE_TEXT: {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            std::string out = "'";
            out.append(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
            out += '\'';
            return out;
        }
        case SQLITE_BLOB: {
            const auto* bytes =
                static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
            const int size = sqlite3_column_bytes(statement, column);
            constexpr int kShown = 16;
            std::string out = "x'";
            for (int i = 0; i < size && i < kShown; ++i) {
                constexpr const char* kHex = "0123456789abcdef";
                out += kHex[bytes[i] >> 4];
                out += kHex[bytes[i] & 0xf];
            }
            out += size > kShown ? "...'" : "'";
            return out;
        }
        default:
            return "NULL";
    }
}

// The value of one loaded row, or an explanation of why it cannot be used.
bool read_value(sqlite3_stmt* row, StoreValue& value, std::string& why) {
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER ||
        (sqlite3_column_int64(row, 1) != kKindInt && sqlite3_column_int64(row, 1) != kKindFloat)) {
        why = "unknown kind " + describe(row, 1);
        return false;
    }
    const int type = sqlite3_column_type(row, 2);
    if (sqlite3_column_int64(row, 1) == kKindInt) {
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 stored = sqlite3_column_int64(row, 2);
            if (stored >= INT_MIN && stored <= INT_MAX) {
                value = static_cast<int>(stored);
                return true;
            }
        }
        why = "value " + describe(row, 2) + " is not an int";
        return false;
    }
    switch (type) {
        case SQLITE_NULL:  // how SQLite keeps a NaN
            value = std::numeric_limits<float>::quiet_NaN();
            return true;
        case SQLITE_INTEGER:  // never written by the game, but plainly a number
            value = static_cast<float>(sqlite3_column_int64(row, 2));
            return true;
        case SQLITE_FLOAT: {
            const double stored = sqlite3_column_double(row, 2);
            if (!std::isfinite(stored) || std::fabs(stored) <= FLT_MAX) {
                value = static_cast<float>(stored);
                return true;
            }
            break;
        }
        default:
            break;
    }
    why = "value " + describe(row, 2) + " is not a float";
    return false;
}

bool is_present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// Errors that say nothing about the file itself: the file is left alone and may work next time.
bool is_passing_trouble(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

// Moves the unusable store (and the -wal/-shm files SQLite keeps beside it, so a stale log is not
// replayed into the fresh store) to the first "<name>.unreadable-N" for which none of the three
// names is taken. Nothing that already exists is ever replaced.
bool move_aside(const fs::path& path, fs::path& aside, std::string& why) {
    constexpr int kMaxTries = 10000;
    for (int n = 1; n <= kMaxTries; ++n) {
        const fs::path candidate = with_suffix(path, ".unreadable-" + std::to_string(n));
        if (is_present(candidate) || is_present(with_suffix(candidate, "-wal")) ||
            is_present(with_suffix(candidate, "-shm"))) {
            continue;
        }
        std::error_code ec;
        fs::rename(path, candidate, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        aside = candidate;
        for (const std::string_view suffix : {"-wal", "-shm"}) {
            if (!is_present(with_suffix(path, suffix))) continue;
            fs::rename(with_suffix(path, suffix), with_suffix(candidate, suffix), ec);
            if (ec) {
                why = "moved it to " + candidate.string() + " but not its " + std::string(suffix) +
                      " file: " + ec.message();
                return false;
            }
        }
        return true;
    }
    why = "every name up to " +
          with_suffix(path, ".unreadable-" + std::to_string(kMaxTries)).string() + " is taken";
    return false;
}

}  // namespace

struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase_all = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase_all);
        sqlite3_close(db);
    }
};

namespace {

// Opens the store at path and loads every row. On failure the connection is closed again and
// code/message say why.
OpenResult open_store(const fs::path& path) {
    OpenResult result;
    auto connection = std::make_unique<SqliteStore::Connection>();
    auto fail = [&](int code, std::string message) {
        // Closing the last connection normally checkpoints the -wal file into the database and
        // deletes it. A file that is about to be moved aside must keep its log exactly as found.
        if (connection->db != nullptr) {
            sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        result.code = code;
        result.message = std::move(message);
        std::replace(result.message.begin(), result.message.end(), '\n', ' ');  // one log line
        return std::move(result);
    };
    auto fail_db = [&](int code) { return fail(code, sqlite3_errmsg(connection->db)); };

    int rc =
        sqlite3_open_v2(path.c_str(), &connection->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail_db(rc);
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    // SQLite quietly opens a write-protected file read-only; every save would then fail.
    if (sqlite3_db_readonly(connection->db, "main") == 1)
        return fail(SQLITE_READONLY, "file is read-only");

    // A damaged page is found now rather than by the first save that touches it. The store is
    // small, so this is cheap.
    {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(connection->db, "PRAGMA quick_check(1)", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            verdict = text != nullptr ? text : "";
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            std::string message = sqlite3_errmsg(connection->db);
            sqlite3_finalize(check);
            return fail(rc, std::move(message));
        }
        sqlite3_finalize(check);
        if (verdict != "ok") return fail(SQLITE_CORRUPT, "damaged: " + verdict);
    }

    // Nothing may be written to the file before it is known to be usable: an unusable file is
    // moved aside exactly as it was found. So a table that already exists is checked first, by
    // preparing the statements (the columns must exist and `key` must be unique for the upsert).
    sqlite3_stmt* select = nullptr;
    struct Finalize {
        sqlite3_stmt*& statement;
        ~Finalize() { sqlite3_finalize(statement); }
    } finalize_select{select};
    auto prepare = [&] {
        int prc = sqlite3_prepare_v2(connection->db, kSelectAll, -1, &select, nullptr);
        if (prc == SQLITE_OK) {
            prc = sqlite3_prepare_v3(connection->db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT,
                                     &connection->upsert, nullptr);
        }
        if (prc == SQLITE_OK) {
            prc = sqlite3_prepare_v3(connection->db, kDeleteAll, -1, SQLITE_PREPARE_PERSISTENT,
                                     &connection->erase_all, nullptr);
        }
        return prc;
    };
    bool table_exists = false;
    {
        sqlite3_stmt* find = nullptr;
        rc = sqlite3_prepare_v2(connection->db,
                                "SELECT 1 FROM sqlite_master WHERE name = 'settings'", -1, &find,
                                nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(find);
        table_exists = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        if (rc != SQLITE_OK) {
            std::string message = sqlite3_errmsg(connection->db);
            sqlite3_finalize(find);
            return fail(rc, std::move(message));
        }
        sqlite3_finalize(find);
    }
    if (table_exists && (rc = prepare()) != SQLITE_OK) return fail_db(rc);

    // Write-ahead log with synchronous=NORMAL: a commit is appended to the -wal file with a plain
    // write() before sqlite3_step returns, so once set_* returns the value is in the operating
    // system's hands and survives the game being killed or crashing. Only a power cut or a crash
    // of the operating system itself can lose the last few saves, and even then the file stays
    // consistent. (FULL would fsync every save, which costs milliseconds on many disks.)
    for (const char* sql :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", kCreateTable}) {
        rc = sqlite3_exec(connection->db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail_db(rc);
    }
    if (!table_exists && (rc = prepare()) != SQLITE_OK) return fail_db(rc);

    const std::string where = "settings store " + path.string();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (sqlite3_column_type(select, 0) == SQLITE_NULL) {
            result.skipped.push_back(where + ": skipped a row with no key; it stays in the file");
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const std::string_view key(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        StoreValue value;
        std::string why;
        if (read_value(select, value, why)) {
            result.values.set(key, value);
        } else {
            result.skipped.push_back(where + ": skipped key '" + std::string(key) + "' (" + why +
                                     "); it stays in the file");
        }
    }
    if (rc != SQLITE_DONE) return fail_db(rc);

    result.connection = std::move(connection);
    return result;
}

}  // namespace

fs::path default_store_path() {
    const fs::path tail = fs::path("chores") / "progress.db";
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data != nullptr && fs::path(data).is_absolute()) {
        return fs::path(data) / tail;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / tail;
    }
    return fs::path(".") / "progress.db";
}

SqliteStore::SqliteStore(fs::path path, Log& log) : path_(std::move(path)), log_(log) {
    const std::string where = "settings store " + path_.string();

    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (ec) {
        log_.error(where + " could not be created (" + ec.message() + "); " + kMemoryOnly);
        return;
    }

    const bool existed = is_present(path_);
    OpenResult opened = open_store(path_);
    if (!opened.connection) {
        if (!existed) {
            log_.error(where + " could not be created (" + opened.message + "); " + kMemoryOnly);
            return;
        }
        if (is_passing_trouble(opened.code)) {
            log_.error(where + " could not be opened (" + opened.message + "); left it in place; " +
                       kMemoryOnly);
            return;
        }
        fs::path aside;
        std::string why;
        if (!move_aside(path_, aside, why)) {
            log_.error(where + " could not be read (" + opened.message +
                       ") and could not be moved aside (" + why + "); " + kMemoryOnly);
            return;
        }
        const std::string unreadable = opened.message;
        opened = open_store(path_);
        if (!opened.connection) {
            log_.error(where + " could not be read (" + unreadable + "); moved it to " +
                       aside.string() + " but a fresh store could not be created there (" +
                       opened.message + "); " + kMemoryOnly);
            return;
        }
        log_.error(where + " could not be read (" + unreadable + "); moved it to " +
                   aside.string() + " and started a fresh store");
    }

    for (const std::string& line : opened.skipped)
        log_.error(line);
    values_ = std::move(opened.values);
    db_ = std::move(opened.connection);
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::set_int(std::string_view key, int value) {
    values_.set_int(key, value);
    save(key, value);
}

void SqliteStore::set_float(std::string_view key, float value) {
    values_.set_float(key, value);
    save(key, value);
}

void SqliteStore::save(std::string_view key, StoreValue value) {
    if (!db_) return;
    sqlite3_stmt* upsert = db_->upsert;
    // An empty string_view may have a null data(), which SQLite would bind as NULL.
    sqlite3_bind_text64(upsert, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert, 2, kKindInt);
        sqlite3_bind_int(upsert, 3, *i);
    } else {
        sqlite3_bind_int(upsert, 2, kKindFloat);
        sqlite3_bind_double(upsert, 3, static_cast<double>(std::get<float>(value)));
    }
    if (sqlite3_step(upsert) != SQLITE_DONE) {
        log_.error("settings store " + path_.string() + ": could not save key '" +
                   std::string(key) + "' (" + sqlite3_errmsg(db_->db) + ")");
    }
    sqlite3_reset(upsert);
}

void SqliteStore::delete_all() {
    values_.delete_all();
    if (!db_) return;
    if (sqlite3_step(db_->erase_all) != SQLITE_DONE) {
        log_.error("settings store " + path_.string() + ": could not delete the stored entries (" +
                   sqlite3_errmsg(db_->db) + ")");
    }
    sqlite3_reset(db_->erase_all);
}

}  // namespace host
