#include "host/store/sqlite_store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/files/data_file.hpp"
#include "host/store/store_errors.hpp"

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

constexpr const char* kHex = "0123456789abcdef";

// Halfway between the largest float and the next power of two: every double of smaller magnitude
// rounds to a finite float. The 15 digits of a REAL kept as text round the largest float up.
constexpr double kFloatRange = 0x1.ffffffp+127;

// How far a file could be used.
enum class Outcome {
    usable,     // read, and every save is written to it
    read_only,  // read, but it cannot be written now: changes stay in memory
    unread,     // could not be read for a passing reason: left as it is
    foreign,    // another program's database: left untouched
    unusable,   // not a usable store: it is moved aside
};

struct OpenResult {
    Outcome outcome = Outcome::usable;
    std::unique_ptr<SqliteStore::Connection> connection;  // only for a usable store
    MemoryStore values;
    std::vector<std::string> skipped;  // error lines for rows left out of `values`
    std::string message;               // why the outcome is not `usable`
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

// The whole text of a TEXT column; only called for a column whose type is SQLITE_TEXT, so SQLite
// converts nothing.
std::string_view column_text(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

template <class T>
bool parse_whole(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// An integer as it is kept: an INTEGER, or what a column declared REAL or TEXT makes of one (a REAL
// without a fraction, the integer's decimal text).
bool stored_integer(sqlite3_stmt* row, int column, sqlite3_int64& out) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_INTEGER:
            out = sqlite3_column_int64(row, column);
            return true;
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(row, column);
            // The bounds keep the conversion defined; NaN fails them.
            if (!(value >= -0x1p63 && value < 0x1p63) || value != std::trunc(value)) return false;
            out = static_cast<sqlite3_int64>(value);
            return true;
        }
        case SQLITE_TEXT:
            return parse_whole(column_text(row, column), out);
        default:
            return false;
    }
}

// A float as it is kept: a REAL, NULL for a NaN (SQLite cannot hold one), an INTEGER (never written
// by the game, but plainly a number), or the text a column declared TEXT makes of a REAL.
bool stored_float(sqlite3_stmt* row, int column, float& out) {
    double value = 0;
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL:
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        case SQLITE_INTEGER:
            out = static_cast<float>(sqlite3_column_int64(row, column));
            return true;
        case SQLITE_FLOAT:
            value = sqlite3_column_double(row, column);
            break;
        case SQLITE_TEXT:
            if (!parse_whole(column_text(row, column), value)) return false;
            break;
        default:
            return false;
    }
    if (std::isfinite(value) && !(std::fabs(value) < kFloatRange)) return false;
    out = static_cast<float>(value);
    return true;
}

// The value of one loaded row, read by the type it is kept as, or why it cannot be used.
bool read_value(sqlite3_stmt* row, StoreValue& value, std::string& why) {
    sqlite3_int64 kind = -1;
    if (!stored_integer(row, 1, kind) || (kind != kKindInt && kind != kKindFloat)) {
        why = "unknown kind " + describe(row, 1);
        return false;
    }
    if (kind == kKindInt) {
        sqlite3_int64 stored = 0;
        if (stored_integer(row, 2, stored) && stored >= INT_MIN && stored <= INT_MAX) {
            value = static_cast<int>(stored);
            return true;
        }
        why = "value " + describe(row, 2) + " is not an int";
        return false;
    }
    float stored = 0;
    if (stored_float(row, 2, stored)) {
        value = stored;
        return true;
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
    return classify_store_error(code, 0) == StoreFault::passing;
}

bool is_read_only(int code) {
    return (code & 0xff) == SQLITE_READONLY;
}

// What keeps the store from being written, for its error line.
std::string write_refusal(const fs::path& path, int code, const std::string& message) {
    const int primary = code & 0xff;
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) {
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        if (access(folder.c_str(), W_OK | X_OK) != 0) return "its folder is read-only";
    }
    return message;
}

// An SQLite URI that opens path read-only as an immutable file: SQLite then takes no locks and
// needs no -shm file, so it reads a store in a folder it cannot write to.
std::string immutable_uri(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // "file:///abs/path" has an empty authority; a relative path has none at all.
    std::string uri = ec ? "file:" : "file://";
    for (const unsigned char c : (ec ? path : absolute).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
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

// The statements are finalized with the connection, and nothing is written on the way out:
// closing the last connection normally checkpoints the -wal file into the database and deletes
// it, but a file that is not used as the store must keep its log exactly as found.
void abandon(std::unique_ptr<SqliteStore::Connection> connection) {
    if (connection && connection->db != nullptr)
        sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// Runs sql and hands each row to on_row. Returns SQLITE_OK or the error, with `message` set.
template <class OnRow>
int each_row(sqlite3* db, const char* sql, std::string& message, OnRow&& on_row) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        on_row(statement);
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) message = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rc;
}

// The declared types a STRICT settings table may give its columns: each must take every value the
// game saves in it (a column declared INTEGER refuses 2.5, one declared BLOB everything but blobs).
// A table that is not STRICT converts what its columns do not take, and the values are read back
// by the type they are kept as.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kStrictTypes{{
    {"key", " TEXT ANY "},
    {"kind", " INT INTEGER REAL TEXT ANY "},
    {"value", " REAL TEXT ANY "},
}};

// Sets `why` when the settings table is STRICT with a column that cannot hold what the game saves.
int strict_mismatch(sqlite3* db, std::string& why, std::string& message) {
    bool strict = false;
    int rc = each_row(
        db, "SELECT \"strict\" FROM pragma_table_list WHERE schema = 'main' AND name = 'settings'",
        message, [&](sqlite3_stmt* row) { strict = sqlite3_column_int(row, 0) != 0; });
    if (rc != SQLITE_OK || !strict) return rc;
    return each_row(db, "SELECT name, upper(type) FROM pragma_table_info('settings')", message,
                    [&](sqlite3_stmt* row) {
                        const std::string name(column_text(row, 0));
                        const std::string type(column_text(row, 1));
                        for (const auto& [column, allowed] : kStrictTypes) {
                            if (!why.empty() || name != column ||
                                allowed.find(" " + type + " ") != std::string_view::npos)
                                continue;
                            why = "column " + name + " of the STRICT settings table is declared " +
                                  type + ", which cannot hold every value the game saves";
                        }
                    });
}

// Checks the open database and loads the rows of its settings table into result.values. Returns
// SQLITE_OK, or an error with result.message set. Another program's database is SQLITE_OK with the
// outcome `foreign`. Nothing is written: a file that is not used is left exactly as it was found.
int read_store(SqliteStore::Connection& connection, const fs::path& path, OpenResult& result,
               bool& table_exists) {
    sqlite3* db = connection.db;
    // Another program's database is recognised first, so that it is never moved aside either.
    std::string others;
    int rc = each_row(db,
                      "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                      "name <> 'settings' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                      result.message, [&](sqlite3_stmt* row) {
                          others += (others.empty() ? "" : ", ") + std::string(column_text(row, 0));
                      });
    if (rc != SQLITE_OK) return rc;
    if (!others.empty()) {
        result.outcome = Outcome::foreign;
        result.message = others;
        return SQLITE_OK;
    }

    // A damaged page is found now rather than by the first save that touches it. The store is
    // small, so this is cheap.
    std::string verdict;
    rc = each_row(db, "PRAGMA quick_check(1)", result.message, [&](sqlite3_stmt* row) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        verdict = text != nullptr ? text : "";
    });
    if (rc != SQLITE_OK) return rc;
    if (verdict != "ok") {
        result.message = "damaged: " + verdict;
        return SQLITE_CORRUPT;
    }

    table_exists = false;
    rc = each_row(db, "SELECT 1 FROM sqlite_master WHERE name = 'settings'", result.message,
                  [&](sqlite3_stmt*) { table_exists = true; });
    if (rc != SQLITE_OK || !table_exists) return rc;

    // Preparing the statements checks the table's shape: the columns must exist, and `key` must be
    // unique for the upsert.
    sqlite3_stmt* select = nullptr;
    struct Finalize {
        sqlite3_stmt*& statement;
        ~Finalize() { sqlite3_finalize(statement); }
    } finalize_select{select};
    rc = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &connection.upsert,
                                nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db, kDeleteAll, -1, SQLITE_PREPARE_PERSISTENT,
                                &connection.erase_all, nullptr);
    }
    if (rc != SQLITE_OK) {
        result.message = sqlite3_errmsg(db);
        return rc;
    }
    std::string mismatch;
    rc = strict_mismatch(db, mismatch, result.message);
    if (rc != SQLITE_OK) return rc;
    if (!mismatch.empty()) {
        result.message = mismatch;
        return SQLITE_ERROR;
    }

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
    if (rc != SQLITE_DONE) {
        result.message = sqlite3_errmsg(db);
        return rc;
    }
    return SQLITE_OK;
}

// What a file that could not be opened or read is: only one whose contents are no store is moved
// aside. Any other (locked, failing, not ours to read) is left where it is, so that its progress
// is there again once the trouble has passed. The message gets the system's reason.
Outcome unused_file(sqlite3* db, int code, std::string& message) {
    const int system_errno = db != nullptr ? sqlite3_system_errno(db) : 0;
    message = store_error_text(code, system_errno, message);
    return classify_store_error(code, system_errno) == StoreFault::bad_content ? Outcome::unusable
                                                                               : Outcome::unread;
}

bool has_content(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

// Reads a store that cannot be written, and writes nothing. With no log beside it to replay or
// roll back, the file is opened as immutable, so that SQLite needs no -shm file beside it (a
// read-only folder could not hold one). `reason` says what keeps it from being written.
OpenResult open_read_only(const fs::path& path, std::string reason) {
    OpenResult result;
    auto connection = std::make_unique<SqliteStore::Connection>();
    const bool has_log =
        has_content(with_suffix(path, "-wal")) || has_content(with_suffix(path, "-journal"));
    const std::string name = has_log ? path.string() : immutable_uri(path);
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (has_log ? 0 : SQLITE_OPEN_URI);
    int rc = sqlite3_open_v2(name.c_str(), &connection->db, flags, nullptr);
    bool table_exists = false;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
        rc = read_store(*connection, path, result, table_exists);
    } else {
        result.message = sqlite3_errmsg(connection->db);
    }
    // A log it cannot roll back or replay, a lock: the file may well be intact.
    const Outcome unused = rc != SQLITE_OK && result.outcome != Outcome::foreign
                               ? unused_file(connection->db, rc, result.message)
                               : Outcome::usable;
    abandon(std::move(connection));
    if (result.outcome == Outcome::foreign) return result;
    if (rc != SQLITE_OK) {
        result.outcome = unused;
        return result;
    }
    result.outcome = Outcome::read_only;
    result.message = std::move(reason);
    return result;
}

// Opens the store at path and loads every row; the outcome says how far the file can be used.
OpenResult open_store(const fs::path& path) {
    OpenResult result;
    auto connection = std::make_unique<SqliteStore::Connection>();
    auto give_up = [&](Outcome outcome, int code) {
        result.outcome = outcome;
        if (outcome == Outcome::read_only)
            result.message = write_refusal(path, code, result.message);
        abandon(std::move(connection));
        return std::move(result);
    };

    int rc =
        sqlite3_open_v2(path.c_str(), &connection->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        result.message = sqlite3_errmsg(connection->db);
        return give_up(unused_file(connection->db, rc, result.message), rc);
    }
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    // SQLite quietly opens a write-protected file read-only; every save would then fail.
    if (sqlite3_db_readonly(connection->db, "main") == 1) {
        abandon(std::move(connection));
        return open_read_only(path, "the file is read-only");
    }

    // Everything is read before anything is written, so that a file which turns out unusable is
    // moved aside exactly as it was found, and one that cannot be written still gives its progress.
    bool table_exists = false;
    rc = read_store(*connection, path, result, table_exists);
    if (result.outcome == Outcome::foreign) return give_up(Outcome::foreign, rc);
    if (is_read_only(rc)) {
        // A write-ahead log in a folder that cannot be written: SQLite has no -shm file to use.
        std::string reason = write_refusal(path, rc, result.message);
        abandon(std::move(connection));
        return open_read_only(path, std::move(reason));
    }
    if (rc != SQLITE_OK) return give_up(unused_file(connection->db, rc, result.message), rc);

    // Write-ahead log with synchronous=NORMAL: a commit is appended to the -wal file with a plain
    // write() before sqlite3_step returns, so once set_* returns the value is in the operating
    // system's hands and survives the game being killed or crashing. Only a power cut or a crash
    // of the operating system itself can lose the last few saves, and even then the file stays
    // consistent. (FULL would fsync every save, which costs milliseconds on many disks.)
    // A file that refuses these writes (locked, read-only, failing) keeps the progress just read.
    auto cannot_write = [](int code) {
        return is_read_only(code) || is_passing_trouble(code) || (code & 0xff) == SQLITE_CANTOPEN ||
               (code & 0xff) == SQLITE_PERM;
    };
    std::string mode;
    rc = each_row(connection->db, "PRAGMA journal_mode = WAL", result.message,
                  [&](sqlite3_stmt* row) { mode = column_text(row, 0); });
    if (rc == SQLITE_OK && mode != "wal") {
        // SQLite keeps the old journal mode, without an error, when it cannot make the log.
        result.message = "could not start a write-ahead log";
        rc = SQLITE_CANTOPEN;
    }
    for (const char* sql : {"PRAGMA synchronous = NORMAL", kCreateTable}) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_exec(connection->db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) result.message = sqlite3_errmsg(connection->db);
    }
    if (!table_exists && rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(connection->db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT,
                                &connection->upsert, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v3(connection->db, kDeleteAll, -1, SQLITE_PREPARE_PERSISTENT,
                                    &connection->erase_all, nullptr);
        }
        if (rc != SQLITE_OK) result.message = sqlite3_errmsg(connection->db);
    }
    if (rc != SQLITE_OK)
        return give_up(cannot_write(rc) ? Outcome::read_only : Outcome::unusable, rc);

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
    // Only a regular file is a store: a folder, FIFO or device of that name is left as it is.
    if (struct stat st{}; ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const std::string why = not_regular_reason(path_.string());
        log_.error(where + " " + why + "; left it untouched; " + kMemoryOnly);
        return;
    }

    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (ec) {
        log_.error(where + " could not be created (" + ec.message() + "); " + kMemoryOnly);
        return;
    }

    auto open = [this] {
        OpenResult result = open_store(path_);
        std::replace(result.message.begin(), result.message.end(), '\n', ' ');  // one log line
        return result;
    };
    const bool existed = is_present(path_);
    OpenResult opened = open();
    if (opened.outcome != Outcome::usable && !existed) {
        log_.error(where + " could not be created (" + opened.message + "); " + kMemoryOnly);
        return;
    }
    switch (opened.outcome) {
        case Outcome::usable:
            break;
        case Outcome::read_only:
            log_.error(where + " cannot be written (" + opened.message +
                       "); read the progress it holds and left the file as it is; changes will "
                       "only be kept in memory this session");
            break;
        case Outcome::unread:
            log_.error(where + " could not be opened (" + opened.message + "); left it in place; " +
                       kMemoryOnly);
            return;
        case Outcome::foreign:
            log_.error(where + " is not a progress store: it holds other tables (" +
                       opened.message + "); left it untouched; " + kMemoryOnly);
            return;
        case Outcome::unusable: {
            fs::path aside;
            std::string why;
            if (!move_aside(path_, aside, why)) {
                log_.error(where + " could not be read (" + opened.message +
                           ") and could not be moved aside (" + why + "); " + kMemoryOnly);
                return;
            }
            const std::string unreadable = opened.message;
            opened = open();
            if (opened.outcome != Outcome::usable) {
                log_.error(where + " could not be read (" + unreadable + "); moved it to " +
                           aside.string() + " but a fresh store could not be created there (" +
                           opened.message + "); " + kMemoryOnly);
                return;
            }
            log_.error(where + " could not be read (" + unreadable + "); moved it to " +
                       aside.string() + " and started a fresh store");
            break;
        }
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

bool SqliteStore::write(std::string_view key, StoreValue value, std::string& why) {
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
    const bool done = sqlite3_step(upsert) == SQLITE_DONE;
    if (!done) why = sqlite3_errmsg(db_->db);
    sqlite3_reset(upsert);
    return done;
}

void SqliteStore::save(std::string_view key, StoreValue value) {
    if (!db_) return;
    if (std::string why; !write(key, value, why)) {
        log_.error("settings store " + path_.string() + ": could not save key '" +
                   std::string(key) + "' (" + why + ")");
    }
}

void SqliteStore::set_ints(std::initializer_list<IntSetting> values) {
    for (const IntSetting& v : values)
        values_.set_int(v.key, v.value);
    if (!db_) return;
    std::string keys;
    for (const IntSetting& v : values)
        keys += (keys.empty() ? "'" : ", '") + std::string(v.key) + "'";
    // IMMEDIATE takes the write lock at once, so a busy file fails here rather than half-way.
    std::string why;
    bool done = sqlite3_exec(db_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done) why = sqlite3_errmsg(db_->db);
    for (auto v = values.begin(); done && v != values.end(); ++v)
        done = write(v->key, v->value, why);
    if (done && sqlite3_exec(db_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_->db);
        done = false;
    }
    if (!done) {
        // Nothing of it stays in the file; a COMMIT that failed may have left it open.
        if (sqlite3_get_autocommit(db_->db) == 0)
            sqlite3_exec(db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        log_.error("settings store " + path_.string() + ": could not save keys " + keys + " (" +
                   why + ")");
    }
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
