// The progress store: the contract both stores share, and what the file-backed store does with the
// file when the game is killed, the file is damaged, or the disk refuses a write.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "host/log.hpp"
#include "host/store/memory_store.hpp"
#include "host/store/sqlite_store.hpp"
#include "tests/sqlite_raw.hpp"

namespace fs = std::filesystem;
using host::Log;
using host::MemoryStore;
using host::SettingsStore;
using host::SqliteStore;
using host::StoreEntry;

namespace {

using store_test::RawDb;

// A fresh folder under the system temp folder, removed with everything in it afterwards.
class TempDir {
public:
    // The process id and a counter make the name differ between processes and between folders made
    // in one process. Ids come round again, so whatever an earlier process left under the same
    // name is removed before the folder is made.
    TempDir() {
        static int counter = 0;
        std::string name =
            "chores-store-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        // Outside a running test this pointer is null and the name simply goes without the test's
        // part. Names of typed and parameterised tests can hold characters that do not belong in a
        // file name, so anything but letters and digits becomes an underscore; the cast keeps a
        // negative char from being passed to isalnum.
        if (const auto* info = testing::UnitTest::GetInstance()->current_test_info()) {
            name += '-';
            for (const char c : std::string(info->name()))
                name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        path_ = fs::temp_directory_path() / name;
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Uses the error_code forms because an exception leaving a destructor would end the program.
    // The permissions are added on the top folder only, so a test that locks a folder further down
    // must unlock it again itself.
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    // A copy would delete the folder while the first object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const fs::path& path() const { return path_; }
    [[nodiscard]] fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

// Appends to the file name itself, where operator/ would add a path component: progress.db and
// -wal give progress.db-wal, not progress.db/-wal.
fs::path with_suffix(fs::path path, const char* suffix) {
    return path += suffix;
}

// A file that cannot be opened reads as an empty string, so comparing with expected text that is
// not empty also proves the file is there.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is closed when the statement ends and the next line of a
// test can already open it.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string show_float(float value) {
    if (std::isnan(value)) return "nan";  // SQLite keeps no NaN sign or payload
    // Without a precision, to_chars gives the shortest text that reads back as the same float:
    // 0.1f gives 0.1 and 3.0f gives 3. It writes no terminating zero, hence the string is built
    // from the start and end pointers. 32 characters are more than any float needs in this form.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Every entry with its kind, one per line, so a mismatch shows exactly what differs.
std::string dump(const std::vector<StoreEntry>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        out += entry.key + '=';
        // get_if gives null when the value is of another kind. A value that was neither int nor
        // float would make std::get throw instead of being printed wrongly.
        if (const int* i = std::get_if<int>(&entry.value)) {
            out += "int " + std::to_string(*i);
        } else {
            out += "float " + show_float(std::get<float>(entry.value));
        }
        out += '\n';
    }
    return out;
}

// Joins the lines logged at error level, each ending in a newline. An empty result therefore means
// that no error was logged, which is what the tests compare with.
std::string errors(const Log& log) {
    std::string out;
    for (const auto& line : log.lines()) {
        if (line.level == host::LogLevel::error) out += line.text + '\n';
    }
    return out;
}

// Same float, bit for bit (so -0.0 differs from 0.0), with every NaN alike.
bool same_float(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

const std::string kMemoryOnly = "progress will only be kept in memory this session";

std::string where(const fs::path& path) {
    return "settings store " + path.string();
}

// Builds the complete line expected in the log, so a change of wording in the store has to be made
// here as well. The reason is SQLite's own message.
std::string moved_line(const fs::path& path, const std::string& reason, const fs::path& aside) {
    return where(path) + " could not be read (" + reason + "); moved it to " + aside.string() +
           " and started a fresh store";
}

// ---------------------------------------------------------------------------------------------
// The contract, for both stores. For the file-backed store every case ends by reopening the file
// and checking it holds exactly what the store showed, and that nothing was logged as an error.

template <class Store>
class SettingsStoreContract : public testing::Test {
protected:
    // A compile-time constant, so the on-disk branches below drop out for the memory store.
    static constexpr bool kOnDisk = std::is_same_v<Store, SqliteStore>;

    SettingsStoreContract() {
        if constexpr (kOnDisk) {
            store_ = std::make_unique<SqliteStore>(db_path(), log_);
        } else {
            store_ = std::make_unique<MemoryStore>();
        }
    }

    // Runs while the members still exist. The entries are taken first, then the store is closed,
    // and only then is the file opened again, so the second store can know nothing but what
    // reached the disk. Its separate log keeps errors of reopening apart from those of the test.
    void TearDown() override {
        EXPECT_EQ(errors(log_), "");
        if constexpr (kOnDisk) {
            const std::string shown = dump(store_->entries());
            store_.reset();
            Log reopen_log;
            SqliteStore reopened(db_path(), reopen_log);
            EXPECT_EQ(dump(reopened.entries()), shown)
                << "the file differs from what the store showed";
            EXPECT_EQ(errors(reopen_log), "");
        }
    }

    [[nodiscard]] fs::path db_path() const { return dir_ / "progress.db"; }
    SettingsStore& store() { return *store_; }

    // The order of these members matters, as they are destroyed from last to first: the store
    // closes while the log it reports to and the folder that holds its file still exist.
    TempDir dir_;
    Log log_;
    std::unique_ptr<SettingsStore> store_;
};

// Gives the typed tests readable suffixes; without it GoogleTest would number the types 0 and 1.
struct StoreName {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, SqliteStore> ? "SqliteStore" : "MemoryStore";
    }
};
using StoreTypes = testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(SettingsStoreContract, StoreTypes, StoreName);

TYPED_TEST(SettingsStoreContract, AbsentKeyReadsTheDefault) {
    // The fixture is a template and so a base that depends on the type parameter, which is why its
    // members are reached through this-> in the typed tests.
    SettingsStore& store = this->store();
    EXPECT_EQ(store.get_int("coins"), 0);
    EXPECT_EQ(store.get_int("coins", 7), 7);
    EXPECT_EQ(store.get_float("speed"), 0.0f);
    EXPECT_EQ(store.get_float("speed", 2.5f), 2.5f);
    EXPECT_FALSE(store.has("coins"));
    // Reading with a default must not create an entry: after the four reads above the store is
    // still empty.
    EXPECT_TRUE(store.entries().empty());
}

TYPED_TEST(SettingsStoreContract, ValuesReadBackExactly) {
    const std::vector<int> ints = {0, 1, -1, 42, INT_MIN, INT_MAX};
    // The values where a conversion would show: both zeros, the smallest normal and subnormal
    // floats, the largest ones and the infinities. NaN is a case of its own, since SQLite turns a
    // bound NaN into NULL and the store has to read that back as NaN.
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -2.5f,
                                       FLT_MIN,
                                       FLT_TRUE_MIN,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    SettingsStore& store = this->store();
    for (std::size_t i = 0; i < ints.size(); ++i)
        store.set_int("int" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i)
        store.set_float("float" + std::to_string(i), floats[i]);

    for (std::size_t i = 0; i < ints.size(); ++i) {
        // The default 99 is not in either list, so a lost entry cannot pass for a stored 0.
        EXPECT_EQ(store.get_int("int" + std::to_string(i), 99), ints[i]);
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float got = store.get_float("float" + std::to_string(i), 99.0f);
        EXPECT_TRUE(same_float(got, floats[i]))
            << "float" << i << ": wrote " << show_float(floats[i]) << ", read " << show_float(got);
    }
    // 6 ints and 11 floats make 17 entries; fewer would mean that two keys ended up as one.
    EXPECT_EQ(store.entries().size(), ints.size() + floats.size());
}

// Nothing is converted between the kinds: the int 5 read as a float gives the default 9, not 5.
// The has method looks at the key alone and is true for either kind.
TYPED_TEST(SettingsStoreContract, ValueOfTheOtherKindReadsAsAbsent) {
    SettingsStore& store = this->store();
    store.set_int("coins", 5);
    store.set_float("speed", 1.5f);
    EXPECT_EQ(store.get_float("coins", 9.0f), 9.0f);
    EXPECT_EQ(store.get_int("speed", 9), 9);
    EXPECT_TRUE(store.has("coins"));
    EXPECT_TRUE(store.has("speed"));
}

// A key has one entry, whatever its kind. If ints and floats were kept apart, the dump after the
// change to 4.5 would still show the older int beside the float.
TYPED_TEST(SettingsStoreContract, OverwriteReplacesValueAndKind) {
    SettingsStore& store = this->store();
    store.set_int("level", 3);
    store.set_int("level", 4);
    EXPECT_EQ(store.get_int("level"), 4);

    store.set_float("level", 4.5f);
    EXPECT_EQ(store.get_int("level", -1), -1);
    EXPECT_EQ(store.get_float("level"), 4.5f);
    EXPECT_EQ(dump(store.entries()), "level=float 4.5\n");

    store.set_int("level", 6);
    EXPECT_EQ(store.get_float("level", -1.0f), -1.0f);
    EXPECT_EQ(dump(store.entries()), "level=int 6\n");
}

// Each of these keys would collide with another under a looser comparison: one that ignores case
// would merge the first three, one that ignores trailing spaces would merge the fourth with the
// first. The empty string is a valid key too.
TYPED_TEST(SettingsStoreContract, KeysAreExactBytes) {
    SettingsStore& store = this->store();
    store.set_int("coins", 1);
    store.set_int("Coins", 2);
    store.set_int("COINS", 3);
    store.set_int("coins ", 4);
    store.set_int("", 5);
    EXPECT_EQ(store.get_int("coins"), 1);
    EXPECT_EQ(store.get_int("Coins"), 2);
    EXPECT_EQ(store.get_int("COINS"), 3);
    EXPECT_EQ(store.get_int("coins "), 4);
    EXPECT_EQ(store.get_int(""), 5);
    EXPECT_FALSE(store.has("cOins"));
    EXPECT_FALSE(store.has("coin"));
}

TYPED_TEST(SettingsStoreContract, KeepsItsOwnCopyOfTheKey) {
    SettingsStore& store = this->store();
    std::string key = "dishes_washed";
    store.set_int(key, 12);
    // The new text has the same 13 characters as the old, so the string can reuse its buffer. A
    // store that had kept only a pointer or view would now find its key changed.
    key.assign("xxxxxxxxxxxxx");
    EXPECT_EQ(store.get_int("dishes_washed"), 12);
    EXPECT_FALSE(store.has(key));
}

TYPED_TEST(SettingsStoreContract, SetIntsKeepsEveryValue) {
    SettingsStore& store = this->store();
    // Starts day as a float so that set_ints also has to replace the kind. The pairs then apply in
    // order, 4 and after it 5, and the empty list changes nothing, which leaves the two entries
    // day and start.
    store.set_float("day", 1.5f);
    store.set_ints({{"day", 4}, {"start", 9}, {"day", 5}});  // a later value for a key wins
    store.set_ints({});
    EXPECT_EQ(store.get_int("day"), 5);
    EXPECT_EQ(store.get_int("start"), 9);
    EXPECT_EQ(store.entries().size(), 2u);
}

TYPED_TEST(SettingsStoreContract, DeleteAllEmptiesTheStore) {
    SettingsStore& store = this->store();
    store.set_int("coins", 5);
    store.set_float("speed", 1.5f);
    store.delete_all();
    EXPECT_FALSE(store.has("coins"));
    // The default 7 differs from the deleted 5, so a value left behind would show.
    EXPECT_EQ(store.get_int("coins", 7), 7);
    EXPECT_EQ(store.get_float("speed", 7.0f), 7.0f);
    EXPECT_TRUE(store.entries().empty());

    store.set_int("coins", 8);  // the store stays usable
    EXPECT_EQ(dump(store.entries()), "coins=int 8\n");
}

// The order is that of unsigned bytes: the empty key comes first, capitals before small letters, a
// before its extension a0. The key starting with byte c3 comes last; compared as signed chars it
// would be negative and come first. The float mop is sorted in among the ints, not listed apart.
TYPED_TEST(SettingsStoreContract, EntriesAreSortedByBytes) {
    SettingsStore& store = this->store();
    for (const char* key : {"sweep", "b", "\xc3\xa4pfel", "B", "a", "", "a0", "Sweep"})
        store.set_int(key, 1);
    store.set_float("mop", 0.5f);
    EXPECT_EQ(dump(store.entries()),
              "=int 1\nB=int 1\nSweep=int 1\na=int 1\na0=int 1\nb=int 1\nmop=float 0.5\n"
              "sweep=int 1\n\xc3\xa4pfel=int 1\n");
}

// ---------------------------------------------------------------------------------------------
// The file-backed store.

TEST(SettingsStoreFile, CreatesMissingFoldersAndPersists) {
    TempDir dir;
    const fs::path path = dir / "deep" / "er" / "progress.db";
    {
        // The inner scope closes the first store, so the entries read further down come from the
        // file and not from memory.
        Log log;
        SqliteStore store(path, log);
        EXPECT_TRUE(store.persistent());
        store.set_int("coins", 5);
        store.set_float("speed", 1.25f);
        store.set_int("rooms", 2);
        store.delete_all();  // what came before the delete must not come back
        store.set_int("coins", 6);
        store.set_float("speed", 2.5f);
        EXPECT_EQ(errors(log), "");
    }
    Log log;
    SqliteStore store(path, log);
    EXPECT_EQ(dump(store.entries()), "coins=int 6\nspeed=float 2.5\n");
    EXPECT_EQ(errors(log), "");
}

TEST(SettingsStoreFile, FinishedWriteSurvivesTheGameBeingKilled) {
    TempDir dir;
    const fs::path path = dir / "progress.db";
    // The child opens its own log and store after the fork, because an SQLite connection must not
    // be carried into a child process. The parent opens the file only once waitpid has confirmed
    // that the child is gone.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log log;
        SqliteStore store(path, log);
        store.set_int("coins", 42);
        store.set_float("speed", 1.5f);
        store.set_int("coins", 43);
        kill(getpid(), SIGKILL);  // dies with the store open: no destructor, no checkpoint
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // When the last connection closes normally, SQLite copies the write-ahead log into the main
    // file and deletes it. Its presence shows that the kill really cut the child off, and that the
    // reopening below has to recover the values from the log.
    EXPECT_TRUE(fs::exists(with_suffix(path, "-wal"))) << "the saves should still be in the log";

    Log log;
    SqliteStore store(path, log);
    EXPECT_EQ(dump(store.entries()), "coins=int 43\nspeed=float 1.5\n");
    EXPECT_EQ(errors(log), "");
}

// Values kept with set_ints are never torn apart by a kill: a child writes two keys that must
// agree, over and over, and is killed at whatever point it has reached.
TEST(SettingsStoreFile, ValuesSetTogetherSurviveAKillTogether) {
    constexpr int kills = 20;
    for (int k = 0; k < kills; ++k) {
        TempDir dir;
        const fs::path path = dir / "progress.db";
        // The child writes one byte to this pipe once it has finished enough rounds, which spares
        // the parent from guessing with a sleep.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(ready[0]);
            Log log;
            SqliteStore store(path, log);
            // Has no end of its own; the parent's kill stops it. In round i the pair is i and 2i,
            // so a pair mixed from two rounds gives itself away: day 8 with start 14 would be a
            // value from round 7.
            for (int i = 1;; ++i) {
                store.set_ints({{"day", i}, {"start", 2 * i}});
                // Says so after a few rounds and writes on: the kill lands wherever it has got to.
                if (i == 3 + k) (void)!write(ready[1], "x", 1);
            }
        }
        // As long as the parent held a write end itself, the death of the child would not close
        // the pipe, and the poll below would wait out its full minute.
        close(ready[1]);
        pollfd wait_for{ready[0], POLLIN, 0};
        const bool writing = poll(&wait_for, 1, 60'000) == 1;
        // The child is killed and collected before the result of the poll is checked, so a failed
        // assertion cannot leave it running and writing.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(ready[0]);
        ASSERT_TRUE(writing) << "the child did not start writing within 60 s";

        Log log;
        SqliteStore store(path, log);
        EXPECT_EQ(errors(log), "");
        const int day = store.get_int("day");
        // The byte was sent only after round 3 + k had returned from set_ints, so at least that
        // round must be in the file; with k = 5, day is 8 or more. Later rounds may have been
        // finished before the kill arrived.
        EXPECT_GE(day, 3 + k);
        EXPECT_EQ(store.get_int("start"), 2 * day) << "kill " << k << ": a torn pair";
    }
}

// Files that cannot be used as a store: each is moved aside untouched and a fresh store starts.
struct UnusableFile {
    // Also used as the name of the test, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;      // what SQLite says; nullptr where its wording is not ours to fix
    bool stale_log = false;  // a -wal file lies beside it
};

// GoogleTest finds this function by argument lookup and prints the case by its name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const UnusableFile& file, std::ostream* out) {
    *out << file.name;
}

// Serves twice: whole, as a text longer than the 100-byte header of an SQLite file, where the
// other text is shorter; and its first 40 characters as padding that makes keys long.
const std::string kNotes(2000, 'x');

// Closes the store first, so that its entries are in the main file and not in the log, then
// overwrites bytes 4096 to 12287. The first 4096 bytes with the SQLite header stay whole, so the
// file still passes for a database and the damage shows only when its contents are read.
void make_damaged_store(const fs::path& path) {
    {
        Log log;
        SqliteStore store(path, log);
        // The keys are 48 to 50 bytes long, so 400 of them take over 19,000 bytes, enough to reach
        // beyond the 12,288 that the size check below asks for.
        for (int i = 0; i < 400; ++i)
            store.set_int("chore_" + std::to_string(i) + "_" + kNotes.substr(0, 40), i);
    }
    std::string bytes = read_bytes(path);
    ASSERT_GT(bytes.size(), 3u * 4096);
    for (std::size_t i = 4096; i < 3 * 4096; ++i)
        bytes[i] = static_cast<char>(0xa5);
    write_bytes(path, bytes);
}

// Pages freed by delete_all sit on the free list until a later save reuses them; damage there is
// invisible to reading the entries and would only surface as failing saves later on.
void make_damaged_free_list(const fs::path& path) {
    {
        Log log;
        SqliteStore store(path, log);
        for (int i = 0; i < 400; ++i) {
            store.set_int("chore_" + std::to_string(i) + "_" + kNotes.substr(0, 40), i);
        }
        // Gives the pages of the 400 entries back to SQLite, which keeps them in the file on its
        // free list instead of making the file shorter.
        store.delete_all();
    }
    std::string bytes = read_bytes(path);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // The SQLite header stores numbers with the high byte first: the page size at offset 16, where
    // bytes 10 and 00 in hex give 4096, and at offset 32 the page where the free list begins. The
    // lambda makes the bytes unsigned, as a negative char would spoil the shifts.
    const std::size_t page_size = byte(16) << 8 | byte(17);
    const std::size_t trunk = byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
    ASSERT_GT(trunk, 1u) << "expected free pages";
    // Pages are counted from 1, so page 3 of 4096 bytes starts at offset 8192. A page number of 0
    // would mean an empty free list, and the check above stops before the subtraction could wrap
    // around.
    const std::size_t at = (trunk - 1) * page_size;
    ASSERT_LE(at + 8, bytes.size());
    // These 8 bytes hold the number of the next free-list page and the count of entries on this
    // one. Set to ff they name a page and a count far beyond the file, which a check of the list
    // can notice.
    for (std::size_t i = at; i < at + 8; ++i)
        bytes[i] = static_cast<char>(0xff);
    write_bytes(path, bytes);
}

const UnusableFile kUnusableFiles[] = {
    {"text", [](const fs::path& p) { write_bytes(p, "shopping list: soap, sponges, bin bags\n"); },
     "file is not a database"},
    {"long_text", [](const fs::path& p) { write_bytes(p, kNotes); }, "file is not a database"},
    {"damaged_pages", make_damaged_store, nullptr},
    {"damaged_free_list", make_damaged_free_list, nullptr},
    {"table_of_another_shape",
     [](const fs::path& p) {
         // A sound database whose table has other column names, so the failure is an ordinary SQL
         // error and not a damaged file.
         RawDb(p).exec(
             "CREATE TABLE settings (name TEXT, amount INTEGER);"
             "INSERT INTO settings VALUES ('coins', 3);");
     },
     "no such column: key"},
    {"table_without_unique_keys",
     [](const fs::path& p) {
         // The column names fit, so reading alone would succeed. What fails is the upsert used for
         // saving, which needs a unique key; the test expects that to be found on opening and not
         // at the first save.
         RawDb(p).exec(
             "CREATE TABLE settings (key TEXT, kind INTEGER, value);"
             "INSERT INTO settings VALUES ('coins', 0, 3);");
     },
     "ON CONFLICT clause does not match any PRIMARY KEY or UNIQUE constraint"},
    {"text_with_stale_log",
     [](const fs::path& p) {
         // The log has to move along with its file. SQLite finds a log by its name, so one left
         // behind would lie beside the fresh store as if it belonged to it.
         write_bytes(p, "not a store\n");
         write_bytes(with_suffix(p, "-wal"), "some old log\n");
     },
     "file is not a database", true},
};

class SettingsStoreUnusable : public testing::TestWithParam<UnusableFile> {};

TEST_P(SettingsStoreUnusable, IsMovedAsideUntouchedAndAFreshStoreStarts) {
    const UnusableFile& c = GetParam();
    TempDir dir;
    const fs::path path = dir / "progress.db";
    c.make(path);
    // Read before the store is opened, since these bytes are what the file moved aside must still
    // hold at the end.
    const std::string original = read_bytes(path);
    const std::string original_log = c.stale_log ? read_bytes(with_suffix(path, "-wal")) : "";
    const fs::path aside = dir / "progress.db.unreadable-1";
    {
        Log log;
        SqliteStore store(path, log);
        ASSERT_EQ(log.lines().size(), 1u) << errors(log);
        const std::string& line = log.lines()[0].text;
        if (c.reason != nullptr) {
            EXPECT_EQ(line, moved_line(path, c.reason, aside));
        } else {
            // Searching with rfind from position 0 can match only at the start, so this checks how
            // the line begins. Only SQLite's own wording in the middle is left open.
            EXPECT_EQ(line.rfind(where(path) + " could not be read (", 0), 0u) << line;
            const std::string tail =
                "); moved it to " + aside.string() + " and started a fresh store";
            EXPECT_TRUE(line.ends_with(tail)) << line;
        }
        EXPECT_EQ(log.lines()[0].level, host::LogLevel::error);
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.entries().empty());
        // Goes to the fresh file. The checks after this scope show both that it was kept there and
        // that it did not touch the file moved aside.
        store.set_int("coins", 7);
    }
    EXPECT_EQ(read_bytes(aside), original);
    if (c.stale_log) {
        EXPECT_EQ(read_bytes(with_suffix(aside, "-wal")), original_log);
    }

    Log log;
    SqliteStore reopened(path, log);
    EXPECT_EQ(dump(reopened.entries()), "coins=int 7\n");
    EXPECT_EQ(errors(log), "");
}

INSTANTIATE_TEST_SUITE_P(, SettingsStoreUnusable, testing::ValuesIn(kUnusableFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreFile, EachUnusableFileGetsANameOfItsOwn) {
    TempDir dir;
    const fs::path path = dir / "progress.db";
    write_bytes(path, "first bad file\n");
    {
        Log log;
        SqliteStore store(path, log);
        EXPECT_TRUE(log.contains(
            moved_line(path, "file is not a database", dir / "progress.db.unreadable-1")))
            << errors(log);
    }
    // Someone's leftovers under the next name are not ours to replace either.
    write_bytes(dir / "progress.db.unreadable-2-wal", "leftover\n");
    // Replaces the fresh store that the first round left at this path. The name ending in 2 is
    // itself free, but a log lies beside it that would become part of the moved file, so the store
    // has to go on to 3.
    write_bytes(path, "second bad file\n");
    {
        Log log;
        SqliteStore store(path, log);
        EXPECT_TRUE(log.contains(
            moved_line(path, "file is not a database", dir / "progress.db.unreadable-3")))
            << errors(log);
    }
    EXPECT_EQ(read_bytes(dir / "progress.db.unreadable-1"), "first bad file\n");
    EXPECT_EQ(read_bytes(dir / "progress.db.unreadable-2-wal"), "leftover\n");
    EXPECT_FALSE(fs::exists(dir / "progress.db.unreadable-2"));
    EXPECT_EQ(read_bytes(dir / "progress.db.unreadable-3"), "second bad file\n");
}

// Rows the store cannot understand are left out, each with an error naming its key, and stay in
// the file through later saves.
struct BadRow {
    // The key is put into the SQL between quotes, while kind and value are inserted as they stand.
    // The same literals serve to write the row and later to check that it is unchanged.
    const char* key;
    const char* kind;   // SQL literal
    const char* value;  // SQL literal
    const char* reason;
};

// Kind 0 marks an int and 1 a float. The numbers are refused for their range or fraction:
// 5000000000 is above INT_MAX, 2147483647, and 1e300 is far above FLT_MAX, about 3.4e38.
const BadRow kBadRows[] = {
    {"mystery", "7", "3", "unknown kind 7"},
    {"labelled", "'int'", "3", "unknown kind 'int'"},
    {"fractional_kind", "0.5", "3", "unknown kind 0.5"},
    {"huge", "0", "5000000000", "value 5000000000 is not an int"},
    {"half", "0", "2.5", "value 2.5 is not an int"},
    {"word", "0", "'many'", "value 'many' is not an int"},
    {"empty", "0", "NULL", "value NULL is not an int"},
    {"vast", "1", "1e300", "value 1e+300 is not a float"},
    {"bytes", "1", "x'00ff'", "value x'00ff' is not a float"},
    {"sentence", "1", "'fast'", "value 'fast' is not a float"},
};

TEST(SettingsStoreFile, RowsItCannotReadAreSkippedButKept) {
    TempDir dir;
    const fs::path path = dir / "progress.db";
    {
        Log log;
        SqliteStore store(path, log);
        store.set_int("coins", 3);
    }
    {
        RawDb raw(path);
        for (const BadRow& row : kBadRows) {
            raw.exec(std::string("INSERT INTO settings VALUES ('") + row.key + "', " + row.kind +
                     ", " + row.value + ")");
        }
        // Not written by the game, but plainly readable as floats.
        raw.exec("INSERT INTO settings VALUES ('whole', 1, 3), ('unknown_float', 1, NULL)");
    }
    {
        Log log;
        SqliteStore store(path, log);
        for (const BadRow& row : kBadRows) {
            EXPECT_TRUE(log.contains(where(path) + ": skipped key '" + row.key + "' (" +
                                     row.reason + "); it stays in the file"))
                << row.key << " in:\n"
                << errors(log);
            EXPECT_FALSE(store.has(row.key)) << row.key;
        }
        // One line for each bad row and none besides, so the whole number and the NULL in the
        // float rows were accepted without complaint.
        EXPECT_EQ(log.lines().size(), std::size(kBadRows));
        EXPECT_EQ(dump(store.entries()), "coins=int 3\nunknown_float=float nan\nwhole=float 3\n");
        store.set_int("coins", 4);
        store.set_float("speed", 2.0f);
    }
    RawDb raw(path);
    for (const BadRow& row : kBadRows) {
        // Compares with IS because NULL = NULL yields NULL in SQL, while NULL IS NULL yields 1;
        // the row called empty depends on that.
        EXPECT_EQ(raw.text(std::string("SELECT kind IS ") + row.kind + " AND value IS " +
                           row.value + " FROM settings WHERE key = '" + row.key + "'"),
                  "1")
            << row.key;
    }
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'coins'"), "4");
}

TEST(SettingsStoreFile, FailedSaveIsLoggedAndTheValueKeptInMemory) {
    TempDir dir;
    const fs::path path = dir / "progress.db";
    Log log;
    // Held by pointer so that the test can close the store before it opens the file a second time.
    auto store = std::make_unique<SqliteStore>(path, log);
    store->set_int("coins", 1);
    {
        RawDb other(path);
        other.exec("BEGIN IMMEDIATE");  // holds the write lock
        // Each call fails on disk and still takes effect in memory: the delete drops coins and
        // speed, then rooms, coins and gems are set, which gives the three entries in the dump
        // below. The pair from set_ints is saved as one, so its failure is a single line that
        // names both keys.
        store->set_int("coins", 5);
        store->set_float("speed", 0.5f);
        store->delete_all();
        store->set_int("rooms", 3);
        store->set_ints({{"coins", 6}, {"gems", 7}});
        EXPECT_EQ(errors(log),
                  where(path) + ": could not save key 'coins' (database is locked)\n" +
                      where(path) + ": could not save key 'speed' (database is locked)\n" +
                      where(path) + ": could not delete the stored entries (database is locked)\n" +
                      where(path) + ": could not save key 'rooms' (database is locked)\n" +
                      where(path) + ": could not save keys 'coins', 'gems' (database is locked)\n");
        EXPECT_EQ(dump(store->entries()), "coins=int 6\ngems=int 7\nrooms=int 3\n");
        other.exec("ROLLBACK");
    }
    log.clear();
    store->set_int("gems", 2);  // saving works again once the lock is gone
    EXPECT_EQ(errors(log), "");
    store.reset();

    SqliteStore reopened(path, log);
    // Failed saves are not made up for later. The file has coins from before the lock and gems
    // from after it; neither the delete nor coins 6 and rooms 3 ever reached it.
    EXPECT_EQ(dump(reopened.entries()), "coins=int 1\ngems=int 2\n");
    EXPECT_EQ(errors(log), "");
}

TEST(SettingsStoreFile, LockedFileIsLeftInPlace) {
    TempDir dir;
    const fs::path path = dir / "progress.db";
    RawDb other(path);
    other.exec(
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID; INSERT INTO settings VALUES ('coins', 0, 9)");
    // Under SQLite's default rollback journal an exclusive transaction keeps out readers as well
    // as writers, so the store cannot even load its entries. The open row also shows later that
    // the other connection's work was not disturbed.
    other.exec("BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('rooms', 0, 2)");
    {
        Log log;
        SqliteStore store(path, log);
        EXPECT_EQ(errors(log), where(path) +
                                   " could not be opened (database is locked); left it in place; " +
                                   kMemoryOnly + "\n");
        EXPECT_FALSE(store.persistent());
        store.set_int("gems", 1);  // still works, for this session
        EXPECT_EQ(store.get_int("gems"), 1);
    }
    other.exec("COMMIT");
    EXPECT_FALSE(fs::exists(dir / "progress.db.unreadable-1"));

    Log log;
    SqliteStore store(path, log);
    // Both rows of the other connection are there, and gems is not: it was set while the store
    // kept to memory, and is not written to the file afterwards.
    EXPECT_EQ(dump(store.entries()), "coins=int 9\nrooms=int 2\n");
    EXPECT_EQ(errors(log), "");
}

TEST(SettingsStoreFile, FallsBackToMemoryWhenNoFileCanBeMade) {
    TempDir dir;
    // A plain file where a folder is needed makes the creation fail for root too, which a missing
    // permission would not.
    write_bytes(dir / "not_a_folder", "plain file\n");
    const fs::path path = dir / "not_a_folder" / "progress.db";
    Log log;
    SqliteStore store(path, log);
    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0].text;
    // Only the start and end of the line are fixed here; the reason between them is left open.
    EXPECT_EQ(line.rfind(where(path) + " could not be created (", 0), 0u) << line;
    EXPECT_TRUE(line.ends_with("); " + kMemoryOnly)) << line;

    store.set_int("coins", 4);
    store.set_float("speed", 1.5f);
    EXPECT_EQ(dump(store.entries()), "coins=int 4\nspeed=float 1.5\n");
    EXPECT_EQ(log.lines().size(), 1u);  // one line for the session, not one per save
    EXPECT_EQ(read_bytes(dir / "not_a_folder"), "plain file\n");
}

// Permissions do not stop root. Run as root (as CI does), the body runs in a child process that
// has become the unprivileged user "nobody", with its temp folder in one that user owns; its
// failures are reported as they happen and fail the test through its exit status.
void as_unprivileged_user(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    const passwd* user = getpwnam("nobody");
    // A fatal assertion returns only from the function it stands in, so here it ends this helper
    // and not the test that called it.
    ASSERT_NE(user, nullptr) << "running as root, and there is no user \"nobody\" to run as";
    // Copied out at once, because getpwnam returns a pointer to storage that a later call may
    // overwrite.
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    TempDir home;
    ASSERT_EQ(chown(home.path().c_str(), uid, gid), 0) << home.path() << ": " << strerror(errno);
    // Output still in the buffers would be copied by the fork and printed twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1) << strerror(errno);
    if (child == 0) {
        // The order matters: after setuid the process no longer has the right to change its
        // groups, so the groups go first and the user last.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
            std::fprintf(stderr, "could not become nobody: %s\n", strerror(errno));
            _exit(2);
        }
        // The temp folder lookup in TempDir reads TMPDIR, so the folders made by the body land in
        // the one that nobody owns.
        setenv("TMPDIR", home.path().c_str(), 1);
        body();
        std::fflush(nullptr);
        // Failures recorded in the child stay in its own memory, so the exit status carries them
        // to the parent: 1 for a failed test, 2 for a failed change of user. Leaving through _exit
        // flushes no buffers, hence the call above, and runs no destructors, so the folder in home
        // is left for the parent to remove.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "as nobody, the test failed (its failures are above); status " << status;
}

TEST(SettingsStoreFile, UnusableFileInReadOnlyFolderIsLeftAlone) {
    as_unprivileged_user([] {
        ASSERT_NE(geteuid(), 0u);
        TempDir dir;
        const fs::path folder = dir / "saves";
        fs::create_directories(folder);
        const fs::path path = folder / "progress.db";
        write_bytes(path, "not a store\n");
        // Moving a file needs write permission on its folder, not on the file. With read and
        // search permission alone the store can still open the file and find it bad, but cannot
        // rename it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        {
            Log log;
            SqliteStore store(path, log);
            EXPECT_FALSE(store.persistent());
            EXPECT_EQ(log.lines().size(), 1u) << errors(log);
            EXPECT_TRUE(errors(log).find(" could not be moved aside (") != std::string::npos)
                << errors(log);
            store.set_int("coins", 1);
            EXPECT_EQ(store.get_int("coins"), 1);
        }
        // Needed for the clean-up as well: TempDir restores permissions on its top folder only and
        // could not delete the file from a locked folder beneath it.
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(read_bytes(path), "not a store\n");
    });
}

// A store the player may not read (no read permission, another user's file) says nothing about
// what it holds: it stays where it is, with its progress, for when the permission is back.
TEST(SettingsStoreFile, UnreadableFileIsLeftInPlace) {
    as_unprivileged_user([] {
        ASSERT_NE(geteuid(), 0u);
        TempDir dir;
        const fs::path path = dir / "progress.db";
        {
            Log log;
            SqliteStore store(path, log);
            store.set_int("coins", 3);
        }
        const std::string original = read_bytes(path);
        // Mode 000 shuts out the owner too, which is why this has to run as a user other than
        // root.
        fs::permissions(path, fs::perms::none);
        {
            Log log;
            SqliteStore store(path, log);
            EXPECT_FALSE(store.persistent());
            EXPECT_EQ(errors(log), where(path) +
                                       " could not be opened (unable to open database file: "
                                       "Permission denied); left it in place; " +
                                       kMemoryOnly + "\n");
            EXPECT_TRUE(store.entries().empty());
            store.set_int("coins", 4);  // kept for this session only
            EXPECT_EQ(store.get_int("coins"), 4);
        }
        EXPECT_FALSE(fs::exists(dir / "progress.db.unreadable-1"));
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(read_bytes(path), original);
        Log log;
        SqliteStore store(path, log);
        // The old value is back and the 4 is not, since that was set while the store kept to
        // memory.
        EXPECT_EQ(dump(store.entries()), "coins=int 3\n");
        EXPECT_EQ(errors(log), "");
    });
}

// ---------------------------------------------------------------------------------------------

class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer from
    // getenv. The optional tells a variable that was unset from one that was empty. A null value
    // unsets the variable for the lifetime of the object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would put the old value back at its own end, while the first object is still in use.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStorePath, FollowsTheUsersDataFolder) {
    struct Case {
        const char* data_home;
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // .local/share under HOME. With HOME unset or empty too, the file goes straight into the
    // current folder, without a chores folder.
    const Case cases[] = {
        {"/data", "/home/pat", "/data/chores/progress.db"},
        {nullptr, "/home/pat", "/home/pat/.local/share/chores/progress.db"},
        {"", "/home/pat", "/home/pat/.local/share/chores/progress.db"},
        {"relative/data", "/home/pat", "/home/pat/.local/share/chores/progress.db"},
        {nullptr, nullptr, "./progress.db"},
        {nullptr, "", "./progress.db"},
    };
    for (const Case& c : cases) {
        // Both are made anew for each case and restored at the end of the round, so no case sees
        // the variables of the one before.
        ScopedEnv data("XDG_DATA_HOME", c.data_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(host::default_store_path().string(), c.expected)
            << "XDG_DATA_HOME=" << (c.data_home ? c.data_home : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
