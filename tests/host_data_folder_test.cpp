// The player's data folder: plain names only, whole files, and writes that replace a file through
// a temporary one so that nothing is ever half written.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/files/data_folder.hpp"
#include "host/quote.hpp"
#include "tests/host_probes.hpp"
#include "tests/picture_files.hpp"

namespace {

namespace fs = std::filesystem;
using net_test::as_bytes;

// Exercises host::DataFolder on a temporary directory made afresh by each test that touches the
// disk: which names count as plain, that a write replaces the whole file, and that a refused or
// failed call leaves the disk as it was. Tests call the folder object and then list or read the
// directory directly, so a leftover temporary file would show up. The listing is sorted because
// directory iteration has no fixed order, which lets a test compare it as one vector.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFolder, PlainNamesAreFileNamesDirectlyInTheFolder) {
    // The NUL case needs its explicit length of 3: built from the bare literal, the string would
    // end after "a" and hold no NUL. "..a" stands against "..": leading dots are fine, only the
    // whole names "." and ".." are refused.
    const std::pair<std::string, bool> cases[] = {
        {"abc_t.jpg", true}, {"..a", true},
        {".hidden", true},   {"picture name.png", true},
        {"", false},         {".", false},
        {"..", false},       {"a/b", false},
        {"a\\b", false},     {std::string("a\0b", 3), false},
        {"a\nb", false},     {"tab\t", false},
        {"del\x7f", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(host::DataFolder::is_plain_name(name), plain) << host::quoted(name);
}

TEST(DataFolder, WritesReplaceReadsGiveBackAndNoTemporaryFileStays) {
    host_test::TempDir dir;
    const host::DataFolder folder(dir.path("data"));  // made by the first write
    std::string error;
    EXPECT_FALSE(folder.exists("a.png"));
    ASSERT_TRUE(folder.write_all("a.png", as_bytes("first"), error)) << error;
    // The name is already taken here, so the write has to replace; the read below would show an
    // append or a kept old text.
    ASSERT_TRUE(folder.write_all("a.png", as_bytes("second, longer"), error)) << error;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(folder.read_all("a.png", back, error)) << error;
    EXPECT_EQ(std::string(back.begin(), back.end()), "second, longer");
    EXPECT_TRUE(folder.exists("a.png"));
    EXPECT_EQ(entries(dir.path("data")), std::vector<std::string>{"a.png"});
    ASSERT_TRUE(folder.remove("a.png", error));
    EXPECT_FALSE(folder.exists("a.png"));
    EXPECT_TRUE(folder.remove("a.png", error)) << "removing what is gone is no failure";
}

TEST(DataFolder, RefusedNamesTouchNothingAndSaySo) {
    host_test::TempDir dir;
    const host::DataFolder folder(dir.path("data"));
    // Made by hand because no write succeeds in this test, and listing a folder that does not
    // exist would throw.
    fs::create_directories(dir.path("data"));
    // Lies beside the data folder, where "../outside.png" leads.
    dir.write("outside.png", "keep");
    std::string error;
    for (const std::string name : {"../outside.png", "..", "", "x/../../outside.png"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(folder.exists(name));
        EXPECT_FALSE(folder.read_all(name, out, error));
        EXPECT_NE(error.find("not a plain file name"), std::string::npos) << error;
        EXPECT_FALSE(folder.write_all(name, as_bytes("over"), error));
        EXPECT_FALSE(folder.remove(name, error));
    }
    EXPECT_TRUE(entries(dir.path("data")).empty());
    std::ifstream kept(dir.path("outside.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

TEST(DataFolder, FailuresNameTheFileAndLoseNothing) {
    host_test::TempDir dir;
    dir.write("data/big.bin", std::string(100, 'b'));
    const host::DataFolder folder(dir.path("data"));
    // Filled beforehand to show that neither failed read clears or partly fills the caller's
    // buffer.
    std::vector<std::uint8_t> out = as_bytes("untouched");
    std::string error;
    EXPECT_FALSE(folder.read_all("missing.png", out, error));
    EXPECT_NE(error.find(dir.path("data") + "/missing.png"), std::string::npos) << error;
    // The last argument is the size limit in bytes; 100 against 99 misses it by one.
    EXPECT_FALSE(folder.read_all("big.bin", out, error, 99));
    EXPECT_NE(error.find("is too large: 100 bytes (at most 99)"), std::string::npos) << error;
    EXPECT_EQ(std::string(out.begin(), out.end()), "untouched");

    // A folder where the file should be: the write fails and the folder stays.
    fs::create_directories(dir.path("data/taken.png"));
    EXPECT_FALSE(folder.write_all("taken.png", as_bytes("x"), error));
    EXPECT_NE(error.find("taken.png"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.path("data/taken.png")));
    // The listing also shows that the failed write left no temporary file.
    EXPECT_EQ(entries(dir.path("data")), (std::vector<std::string>{"big.bin", "taken.png"}));
}

}  // namespace
