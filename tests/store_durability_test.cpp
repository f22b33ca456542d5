// The file-backed store never loses the player's progress to a file that is intact: one that can be
// read but not written (read-only file or folder, locked, failing writes) is read and kept as it
// is; one whose settings table declares other column types is read by the types its values are
// kept as; another program's database is refused without being touched.
//
// Permissions do not stop root, so the cases that need them run the store in a child process as
// the "nobody" user when the tests run as root (and as the user running them otherwise).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/log.hpp"
#include "host/store/sqlite_store.hpp"
#include "tests/sqlite_raw.hpp"

namespace fs = std::filesystem;
using host::Log;
using host::SqliteStore;

namespace {

const std::string kMemoryOnly = "progress will only be kept in memory this session";
const std::string kKeptInMemory =
    "; read the progress it holds and left the file as it is; changes will only be kept in memory "
    "this session";

// A folder of its own under the system temp folder, removed afterwards whatever its permissions.
struct Folder {
    Folder() {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("chores-durable-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(path, ec)) {
            if (entry.is_directory(ec))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path path;
};

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file in the folder with its bytes, to show that nothing was written, added or moved.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = read_bytes(entry.path());
    return files;
}

std::vector<std::string> names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files)
        out.push_back(name);
    return out;
}

// What a session with the store showed: its error lines, its entries and whether it saves.
std::string session(const SqliteStore& store, const Log& log) {
    std::string out;
    for (const auto& line : log.lines())
        out += (line.level == host::LogLevel::error ? "error: " : "info: ") + line.text + '\n';
    for (const auto& entry : store.entries()) {
        out += entry.key + '=';
        if (const int* i = std::get_if<int>(&entry.value)) {
            out += "int " + std::to_string(*i);
        } else {
            const float f = std::get<float>(entry.value);
            char text[32];
            out += std::isnan(f)
                       ? std::string("float nan")
                       : "float " + std::string(text, std::to_chars(text, text + 32, f).ptr);
        }
        out += '\n';
    }
    out += store.persistent() ? "saved to the file\n" : "kept in memory\n";
    return out;
}

std::string error_line(const std::string& text) {
    return "error: " + text + '\n';
}

// Runs `body` in a child process as the player: "nobody" when the tests run as root, so that
// permissions count, else the user running them. Returns what `body` returned.
std::string as_player(const std::function<std::string()>& body) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        const std::string out = body();
        const bool written =
            write(pipe_ends[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(written ? 0 : 3);
    }
    close(pipe_ends[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return out;
}

using store_test::RawDb;

std::string where(const fs::path& path) {
    return "settings store " + path.string();
}

// The store's own table, in the rollback-journal mode of a file made by another tool.
const char* const kOwnTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

// ---------------------------------------------------------------------------------------------
// Intact files that cannot be written: read, kept as they are, the session kept in memory.

void write_progress(const fs::path& path) {
    Log log;
    SqliteStore store(path, log);
    store.set_int("coins", 42);
    store.set_float("speed", 1.5f);
}

// The saves of a game that was killed: they are only in the -wal file beside the store.
void write_progress_and_die(const fs::path& path) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log log;
        SqliteStore store(path, log);
        store.set_int("coins", 43);
        store.set_float("speed", 1.5f);
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(path.string() + "-wal"));
}

// A file made by another tool, in rollback-journal mode: it is read without a -wal or -shm file.
void write_rollback_journal_file(const fs::path& path) {
    RawDb(path).exec(std::string(kOwnTable) +
                     "; INSERT INTO settings VALUES ('coins', 0, 42), ('speed', 1, 1.5)");
}

struct ReadOnlyCase {
    const char* name;
    const char* folder_name;
    void (*write)(const fs::path&);
    fs::perms file, folder;  // the permissions of the store's files and of their folder
    const char* reason;
    const char* entries;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr auto kReadOnlyFolder =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
constexpr auto kWritable =
    kReadOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
constexpr auto kWritableFolder = kWritable | kReadOnlyFolder;

const char* const kProgress = "coins=int 42\nspeed=float 1.5\n";

const ReadOnlyCase kReadOnlyCases[] = {
    {"ReadOnlyFile", "saves", write_progress, kReadOnly, kWritableFolder, "the file is read-only",
     kProgress},
    {"ReadOnlyFolder", "saves", write_progress, kWritable, kReadOnlyFolder,
     "its folder is read-only", kProgress},
    {"ReadOnlyFileAndFolder", "saves", write_progress, kReadOnly, kReadOnlyFolder,
     "the file is read-only", kProgress},
    {"UnfinishedLogInReadOnlyFolder", "saves", write_progress_and_die, kReadOnly, kReadOnlyFolder,
     "the file is read-only", "coins=int 43\nspeed=float 1.5\n"},
    {"RollbackJournalInReadOnlyFolder", "saves", write_rollback_journal_file, kWritable,
     kReadOnlyFolder, "its folder is read-only", kProgress},
    {"FolderNameWithMarksOfAnAddress", "Pat's saves #1 ?x=50%", write_progress, kReadOnly,
     kReadOnlyFolder, "the file is read-only", kProgress},
};

class SettingsStoreReadOnly : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(SettingsStoreReadOnly, IsReadAndKeptAsItIs) {
    const ReadOnlyCase& c = GetParam();
    Folder top;
    const fs::path folder = top.path / c.folder_name;
    fs::create_directories(folder);
    const fs::path path = folder / "progress.db";
    c.write(path);
    if (HasFatalFailure()) return;
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), c.file);
    fs::permissions(folder, c.folder);
    const auto before = snapshot(folder);

    const std::string shown = as_player([&] {
        Log log;
        SqliteStore store(path, log);
        std::string out = session(store, log);
        store.set_int("coins", 7);  // the session goes on in memory
        return out + "coins now " + std::to_string(store.get_int("coins")) + '\n';
    });

    EXPECT_EQ(shown,
              error_line(where(path) + " cannot be written (" + c.reason + ")" + kKeptInMemory) +
                  c.entries + "kept in memory\ncoins now 7\n");
    const auto after = snapshot(folder);
    EXPECT_EQ(names(after), names(before)) << "nothing is added beside the store or moved aside";
    EXPECT_TRUE(after == before) << "every file is left exactly as it was";
}

INSTANTIATE_TEST_SUITE_P(, SettingsStoreReadOnly, testing::ValuesIn(kReadOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A tool writing a file in rollback-journal mode was killed halfway through a transaction: the
// file holds part of it, and only its -journal can put the file back. A player who cannot write
// there cannot roll it back, so the file is neither read half-written nor moved aside.
TEST(SettingsStoreFile, ReadOnlyFileWithAnUnfinishedJournalIsLeftAlone) {
    Folder top;
    const fs::path folder = top.path / "saves";
    fs::create_directories(folder);
    const fs::path path = folder / "progress.db";
    write_rollback_journal_file(path);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // A cache of one page spills every change to the file before the transaction ends.
        sqlite3_exec(
            db,
            "PRAGMA cache_size = 1; BEGIN; "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO settings SELECT 'chore_' || i || '_' || hex(randomblob(40)), 0, i "
            "FROM n",
            nullptr, nullptr, nullptr);
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GT(fs::file_size(path.string() + "-journal"), 0u);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), kReadOnly);
    fs::permissions(folder, kReadOnlyFolder);
    const auto before = snapshot(folder);

    const std::string shown = as_player([&] {
        Log log;
        SqliteStore store(path, log);
        return session(store, log);
    });

    EXPECT_EQ(shown, error_line(where(path) +
                                " could not be opened (attempt to write a readonly database); left "
                                "it in place; " +
                                kMemoryOnly) +
                         "kept in memory\n");
    EXPECT_TRUE(snapshot(folder) == before);
    fs::permissions(folder, kWritableFolder);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), kWritable);
    Log log;
    SqliteStore store(path, log);  // one who can write there rolls the journal back
    EXPECT_EQ(session(store, log), kProgress + std::string("saved to the file\n"));
}

// A file made by another tool is in rollback-journal mode, and switching it to the store's
// write-ahead log needs the file to itself: while another program reads or writes it, it is read
// and kept as it is; once the other program is done, the next session uses it as usual.
TEST(SettingsStoreFile, FileHeldByAnotherProgramIsReadAndKept) {
    for (const char* hold : {"BEGIN; SELECT * FROM settings", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(hold);
        Folder folder;
        const fs::path path = folder.path / "progress.db";
        RawDb other(path);
        other.exec(std::string(kOwnTable) + "; INSERT INTO settings VALUES ('coins', 0, 9)");
        other.exec(hold);
        const auto before = snapshot(folder.path);
        {
            Log log;
            SqliteStore store(path, log);
            EXPECT_EQ(session(store, log),
                      error_line(where(path) + " cannot be written (database is locked)" +
                                 kKeptInMemory) +
                          "coins=int 9\nkept in memory\n");
            store.set_int("coins", 10);
        }
        EXPECT_TRUE(snapshot(folder.path) == before);
        other.exec("COMMIT");

        Log log;
        SqliteStore store(path, log);
        EXPECT_EQ(session(store, log), "coins=int 9\nsaved to the file\n");
    }
}

// ---------------------------------------------------------------------------------------------
// Failing reads and writes, made by a file system layer that SQLite is given as its default.

struct Faults {
    bool reads = false;
    bool writes = false;
    int denied_opens = 0;  // the kinds of file (SQLITE_OPEN_MAIN_DB, ...) the system will not open
};
Faults faults;

struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;  // the default file system's file, right behind this struct
};

sqlite3_file* real_file(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

int faulty_close(sqlite3_file* file) {
    return real_file(file)->pMethods->xClose(real_file(file));
}
int faulty_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (faults.reads) return SQLITE_IOERR_READ;
    return real_file(file)->pMethods->xRead(real_file(file), buffer, amount, offset);
}
int faulty_write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (faults.writes) return SQLITE_IOERR_WRITE;
    return real_file(file)->pMethods->xWrite(real_file(file), buffer, amount, offset);
}

sqlite3_vfs* default_vfs() {
    static sqlite3_vfs* const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

// The default file system's file operations, with reads and writes that fail on request.
const sqlite3_io_methods* faulty_methods(const sqlite3_io_methods* real) {
    static sqlite3_io_methods methods = [real] {
        sqlite3_io_methods m = *real;
        m.xClose = faulty_close;
        m.xRead = faulty_read;
        m.xWrite = faulty_write;
        // Every other operation forwards to the real file.
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real_file(f)->pMethods->xTruncate(real_file(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            return real_file(f)->pMethods->xSync(real_file(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real_file(f)->pMethods->xFileSize(real_file(f), size);
        };
        m.xLock = [](sqlite3_file* f, int level) {
            return real_file(f)->pMethods->xLock(real_file(f), level);
        };
        m.xUnlock = [](sqlite3_file* f, int level) {
            return real_file(f)->pMethods->xUnlock(real_file(f), level);
        };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real_file(f)->pMethods->xCheckReservedLock(real_file(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real_file(f)->pMethods->xFileControl(real_file(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) {
            return real_file(f)->pMethods->xSectorSize(real_file(f));
        };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real_file(f)->pMethods->xDeviceCharacteristics(real_file(f));
        };
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real_file(f)->pMethods->xShmMap(real_file(f), page, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real_file(f)->pMethods->xShmLock(real_file(f), offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) { real_file(f)->pMethods->xShmBarrier(real_file(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int remove) {
            return real_file(f)->pMethods->xShmUnmap(real_file(f), remove);
        };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return real_file(f)->pMethods->xFetch(real_file(f), offset, amount, out);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* at) {
            return real_file(f)->pMethods->xUnfetch(real_file(f), offset, at);
        };
        return m;
    }();
    return &methods;
}

int faulty_open(sqlite3_vfs* /*vfs*/, sqlite3_filename name, sqlite3_file* file, int flags,
                int* out_flags) {
    if ((flags & faults.denied_opens) != 0) {
        // As open(2) answers for a file of another user's, or one without read permission.
        file->pMethods = nullptr;
        errno = EACCES;
        return SQLITE_CANTOPEN;
    }
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    const int rc = default_vfs()->xOpen(default_vfs(), name, faulty->real, flags, out_flags);
    file->pMethods =
        faulty->real->pMethods != nullptr ? faulty_methods(faulty->real->pMethods) : nullptr;
    return rc;
}

// While it lives, new connections use the default file system through the faults above.
class FaultyFileSystem {
public:
    FaultyFileSystem() {
        vfs_ = *default_vfs();
        vfs_.zName = "faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(FaultyFile)) + default_vfs()->szOsFile;
        vfs_.xOpen = faulty_open;
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
            return default_vfs()->xDelete(default_vfs(), name, sync);
        };
        vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return default_vfs()->xAccess(default_vfs(), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
            return default_vfs()->xFullPathname(default_vfs(), name, size, out);
        };
        // What SQLite reports as the system's error number: the denial's, while opens are denied.
        vfs_.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
            if (faults.denied_opens != 0) return EACCES;
            return default_vfs()->xGetLastError(default_vfs(), size, out);
        };
        EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
    }
    ~FaultyFileSystem() {
        faults = {};
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(default_vfs(), 1);
    }
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

private:
    sqlite3_vfs vfs_{};
};

TEST(SettingsStoreFile, FailingDiskKeepsTheFileAndWhatCouldBeRead) {
    struct Case {
        const char* name;
        Faults faults;
        std::string shown;  // after the store's path
    };
    const Case cases[] = {
        {"reads fail",
         {true, false},
         " could not be opened (disk I/O error); left it in place; " + kMemoryOnly +
             "\nkept in memory\n"},
        {"writes fail",
         {false, true},
         " cannot be written (disk I/O error)" + kKeptInMemory + "\ncoins=int 9\nkept in memory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const fs::path path = folder.path / "progress.db";
        RawDb(path).exec(std::string(kOwnTable) + "; INSERT INTO settings VALUES ('coins', 0, 9)");
        const auto before = snapshot(folder.path);
        {
            FaultyFileSystem disk;
            faults = c.faults;
            Log log;
            SqliteStore store(path, log);
            faults = {};
            EXPECT_EQ(session(store, log), "error: " + where(path) + c.shown);
        }
        EXPECT_TRUE(snapshot(folder.path) == before);

        Log log;
        SqliteStore store(path, log);
        EXPECT_EQ(session(store, log), "coins=int 9\nsaved to the file\n");
    }
}

// A store the system will not let the game open (another user's, no read permission), or whose
// log it will not: root is refused nothing, so the denial comes from the file system layer. The
// file is left exactly where and as it is, and its progress is there once the denial has passed.
TEST(SettingsStoreFile, FilesTheSystemWillNotOpenAreLeftInPlace) {
    struct Case {
        const char* name;
        void (*write)(const fs::path&);
        int denied;
        const char* entries;  // once the denial has passed
    };
    const Case cases[] = {
        {"the store", write_progress, SQLITE_OPEN_MAIN_DB, "coins=int 42\nspeed=float 1.5\n"},
        {"its write-ahead log", write_progress_and_die, SQLITE_OPEN_WAL,
         "coins=int 43\nspeed=float 1.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const fs::path path = folder.path / "progress.db";
        c.write(path);
        const auto before = snapshot(folder.path);
        {
            FaultyFileSystem disk;
            faults.denied_opens = c.denied;
            Log log;
            SqliteStore store(path, log);
            faults = {};
            EXPECT_EQ(session(store, log),
                      error_line(where(path) +
                                 " could not be opened (unable to open database file: Permission "
                                 "denied); left it in place; " +
                                 kMemoryOnly) +
                          "kept in memory\n");
        }
        EXPECT_TRUE(snapshot(folder.path) == before) << "nothing moved aside or written";

        Log log;
        SqliteStore store(path, log);
        EXPECT_EQ(session(store, log), std::string(c.entries) + "saved to the file\n");
    }
}

// ---------------------------------------------------------------------------------------------
// A settings table whose columns are declared with other types.

// What a session saves, but -0.0: a column with a declared type keeps it as 0.
const int kInts[] = {0, 1, -1, 42, INT_MIN, INT_MAX};
const float kFloats[] = {0.1f,
                         -2.5f,
                         3.0f,
                         FLT_MIN,
                         FLT_TRUE_MIN,
                         FLT_MAX,
                         -FLT_MAX,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};

// The settings table as other tools may have declared it; none of them is STRICT about a type that
// refuses what the game saves.
const char* const kOtherDeclarations[] = {
    "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value REAL)",
    "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value TEXT) WITHOUT ROWID",
    "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER)",
    "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NUMERIC)",
    "(key VARCHAR(40) PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value TEXT)",
    "(key TEXT PRIMARY KEY, kind FLOAT, value DOUBLE)",
    "(key TEXT PRIMARY KEY, kind REAL, value REAL) STRICT, WITHOUT ROWID",
    "(key TEXT PRIMARY KEY, kind INTEGER, value ANY) STRICT",
};

TEST(SettingsStoreFile, ColumnsDeclaredWithOtherTypesReadBackEverySave) {
    for (const char* declaration : kOtherDeclarations) {
        SCOPED_TRACE(declaration);
        Folder folder;
        const fs::path path = folder.path / "progress.db";
        // A row written by the other tool, as that tool's types keep it.
        RawDb(path).exec(std::string("CREATE TABLE settings ") + declaration +
                         "; INSERT INTO settings VALUES ('rooms', 0, 3)");
        std::string expected;
        {
            Log log;
            SqliteStore store(path, log);
            for (std::size_t i = 0; i < std::size(kInts); ++i)
                store.set_int("int" + std::to_string(i), kInts[i]);
            for (std::size_t i = 0; i < std::size(kFloats); ++i)
                store.set_float("float" + std::to_string(i), kFloats[i]);
            expected = session(store, log);
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(expected.find("error"), std::string::npos) << expected;
        }
        Log log;
        SqliteStore reopened(path, log);
        EXPECT_EQ(session(reopened, log), expected);
        EXPECT_EQ(reopened.get_int("rooms"), 3);
    }
}

TEST(SettingsStoreFile, StrictColumnsThatCannotHoldTheSavesAreMovedAside) {
    struct Case {
        const char* columns;
        const char* reason;
    };
    const Case cases[] = {
        {"key TEXT PRIMARY KEY, kind INTEGER, value INTEGER",
         "column value of the STRICT settings table is declared INTEGER, which cannot hold every "
         "value the game saves"},
        {"key TEXT PRIMARY KEY, kind INTEGER, value BLOB",
         "column value of the STRICT settings table is declared BLOB, which cannot hold every "
         "value the game saves"},
        {"key TEXT PRIMARY KEY, kind blob, value ANY",
         "column kind of the STRICT settings table is declared BLOB, which cannot hold every "
         "value the game saves"},
        {"key INT PRIMARY KEY, kind INTEGER, value ANY",
         "column key of the STRICT settings table is declared INT, which cannot hold every value "
         "the game saves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        Folder folder;
        const fs::path path = folder.path / "progress.db";
        RawDb(path).exec(std::string("CREATE TABLE settings (") + c.columns + ") STRICT");
        const std::string original = read_bytes(path);
        const fs::path aside = folder.path / "progress.db.unreadable-1";
        {
            Log log;
            SqliteStore store(path, log);
            EXPECT_EQ(
                session(store, log),
                error_line(where(path) + " could not be read (" + c.reason + "); moved it to " +
                           aside.string() + " and started a fresh store") +
                    "saved to the file\n");
            store.set_float("speed", 2.5f);
        }
        EXPECT_TRUE(read_bytes(aside) == original) << "moved aside untouched";
        Log log;
        SqliteStore reopened(path, log);
        EXPECT_EQ(session(reopened, log), "speed=float 2.5\nsaved to the file\n");
    }
}

// ---------------------------------------------------------------------------------------------
// Another program's database given as the store.

TEST(SettingsStoreFile, AnotherProgramsDatabaseIsRefusedUntouched) {
    struct Case {
        const char* sql;
        const char* tables;
    };
    const Case cases[] = {
        {"CREATE TABLE recipes (name TEXT, minutes INTEGER); "
         "INSERT INTO recipes VALUES ('soup', 40)",
         "recipes"},
        {"CREATE TABLE shopping (item TEXT); CREATE TABLE recipes (name TEXT); "
         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
         "WITHOUT ROWID; INSERT INTO settings VALUES ('coins', 0, 5)",
         "recipes, shopping"},
        {"CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
         "WITHOUT ROWID; CREATE VIEW totals AS SELECT count(*) FROM settings",
         "totals"},
        {"CREATE TABLE log (id INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT); "
         "INSERT INTO log (line) VALUES ('hello')",
         "log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Folder folder;
        const fs::path path = folder.path / "progress.db";
        RawDb(path).exec(c.sql);
        const auto before = snapshot(folder.path);
        {
            Log log;
            SqliteStore store(path, log);
            EXPECT_EQ(session(store, log),
                      error_line(where(path) + " is not a progress store: it holds other tables (" +
                                 c.tables + "); left it untouched; " + kMemoryOnly) +
                          "kept in memory\n");
            store.set_int("coins", 6);
            EXPECT_EQ(store.get_int("coins"), 6);
        }
        EXPECT_TRUE(snapshot(folder.path) == before) << "nothing written, added or moved";
    }
}

}  // namespace
