// A store path that names something other than a store file: a folder, FIFO or device is left
// exactly as it is (never opened by SQLite, never moved aside as an unreadable store), and the
// session keeps its progress in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "host/log.hpp"
#include "host/store/sqlite_store.hpp"
#include "tests/host_probes.hpp"

namespace {

namespace fs = std::filesystem;

TEST(SettingsStorePath, ThatIsNotARegularFileIsLeftAsItIs) {
    host_test::TempDir dir;
    dir.write("folder/inside.txt", "x");
    const std::string fifo = dir.path("pipe.db");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {dir.path("folder"), "is a directory"},
        {fifo, "is a FIFO, not a regular file"},
        {"/dev/null", "is a device, not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        host::Log log;
        host::SqliteStore store(path, log);
        EXPECT_FALSE(store.persistent()) << path;
        ASSERT_EQ(log.lines().size(), 1u) << path;
        EXPECT_EQ(log.lines()[0].text,
                  "settings store " + path + " " + reason +
                      "; left it untouched; progress will only be kept in memory this session");
        store.set_int("coins", 3);
        EXPECT_EQ(store.get_int("coins"), 3) << path;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".unreadable-1"))) << path;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + "-wal"))) << path;
    }
    EXPECT_TRUE(fs::is_regular_file(dir.path("folder/inside.txt")));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
