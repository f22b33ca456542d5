// A named data file read or replaced whatever the name turns out to be: a regular file is read
// and replaced through its part file; anything else is refused with its reason, at once (a FIFO
// is never waited on), and left exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/files/data_file.hpp"
#include "tests/host_probes.hpp"

namespace {

namespace fs = std::filesystem;

// Tries reading and replacing on names that lead to files, links, folders, FIFOs, devices or
// nothing, and checks the exact reason for each refusal. Each case's make function sets up its
// name in a fresh temporary folder; the test then reads, replaces and compares what stands there
// with a description taken beforehand. The separate tests after the table cover the part file:
// what happens when something blocks it, when the target changes between claim and write, and when
// a claim is never written.
struct NameCase {
    const char* name;
    // Runs inside the test, not when the table is built, so it can create files in that test's own
    // folder.
    std::function<std::string(const host_test::TempDir&)> make;  // the name, and what it is
    std::string read_reason;                                     // empty: read
    // Independent of the read reason: a missing file cannot be read, yet replacing creates it.
    std::string replace_why;                                     // empty: replaced
    bool needs_permissions = false;                              // permission bits do not stop root
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

/// What stands at a name, to see that a refusal left it as it was: its kind and its bytes.
std::string what_is_at(const std::string& file) {
    // Must come first: c_str() ends at the NUL for system calls, so lstat would describe the
    // shorter name instead.
    if (file.find('\0') != std::string::npos) return "no name the system takes";
    struct stat st {};
    // lstat does not follow links, so a link is described as itself, even one that dangles or
    // loops.
    if (::lstat(file.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(file).string();
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISCHR(st.st_mode)) return "device";
    // Reached only once FIFOs are ruled out, as opening one for reading would block until a writer
    // came. A file that cannot be opened comes out as "file " with nothing after it.
    std::ifstream in(file, std::ios::binary);
    return "file " + std::string(std::istreambuf_iterator<char>(in), {});
}

class DataFileName : public ::testing::TestWithParam<NameCase> {
protected:
    host_test::TempDir dir;
};

TEST_P(DataFileName, IsReadAndReplacedOrRefusedAsItIs) {
    const NameCase& c = GetParam();
    // Root passes permission checks, so the refusal this case expects would not happen.
    if (c.needs_permissions && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string file = c.make(dir);
    const std::string before = what_is_at(file);

    // A marker that shows whether a refused read touched the output string.
    std::string bytes = "untouched";
    host::FileProblem problem;
    // The limit of 16 bytes is one less than the 17 of the too-large case.
    const bool read = host::read_data_file(file, 16, bytes, problem);
    if (c.read_reason.empty()) {
        EXPECT_TRUE(read) << problem.text();
    } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(problem.file, file);
        EXPECT_EQ(problem.reason, c.read_reason);
        EXPECT_EQ(bytes, "untouched");
    }

    std::string why;
    // Runs whatever the read gave: the file too large to read is still replaced.
    const bool replaced = host::replace_data_file(file, "new", why);
    if (c.replace_why.empty()) {
        EXPECT_TRUE(replaced) << why;
        // Since links are not followed here, the link case must end as a regular file in the
        // link's place.
        EXPECT_EQ(what_is_at(file), "file new");
    } else {
        EXPECT_FALSE(replaced);
        EXPECT_EQ(why, c.replace_why);
        EXPECT_EQ(what_is_at(file), before) << "a refused name is left as it was";
    }
    // A name with a NUL is never looked up by what_is_at, so the check for a leftover part file
    // would have no meaning.
    if (file.find('\0') == std::string::npos) {
        EXPECT_EQ(what_is_at(file + ".part"), "nothing");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataFileName,
    ::testing::Values(
        NameCase{"regular_file",
                 [](const host_test::TempDir& d) { return d.write("a.txt", "old"); }, "", ""},
        NameCase{"link_to_a_file",
                 [](const host_test::TempDir& d) {
                     const std::string f = d.write("a.txt", "old"), l = d.path("l.txt");
                     EXPECT_EQ(::symlink(f.c_str(), l.c_str()), 0);
                     return l;
                 },
                 "", ""},
        NameCase{"missing", [](const host_test::TempDir& d) { return d.path("none.txt"); },
                 "cannot be read: no such file or directory", ""},
        NameCase{"in_a_missing_folder",
                 [](const host_test::TempDir& d) { return d.path("no/such/a.txt"); },
                 "cannot be read: no such file or directory", "No such file or directory"},
        NameCase{"directory",
                 [](const host_test::TempDir& d) {
                     // The file inside makes the folder a non-empty one.
                     d.write("folder/inside.txt", "x");
                     return d.path("folder");
                 },
                 "is a directory", "it is a folder"},
        NameCase{"fifo_without_a_writer",
                 [](const host_test::TempDir& d) {
                     const std::string f = d.path("pipe");
                     // The owner may read and write it, so the refusal comes from its kind and not
                     // from its permissions.
                     EXPECT_EQ(::mkfifo(f.c_str(), 0600), 0);
                     return f;
                 },
                 "is a FIFO, not a regular file", "it is a FIFO, not a regular file"},
        NameCase{"device", [](const host_test::TempDir&) { return std::string("/dev/null"); },
                 "is a device, not a regular file", "it is a device, not a regular file"},
        NameCase{"symlink_loop",
                 [](const host_test::TempDir& d) {
                     const std::string a = d.path("a"), b = d.path("b");
                     // A link's target need not exist yet, so b can point to a before a is made;
                     // the next link closes the loop.
                     EXPECT_EQ(::symlink(a.c_str(), b.c_str()), 0);
                     EXPECT_EQ(::symlink(b.c_str(), a.c_str()), 0);
                     return a;
                 },
                 "cannot be read: too many levels of symbolic links",
                 "Too many levels of symbolic links"},
        NameCase{
            "larger_than_its_kind_allows",
            [](const host_test::TempDir& d) { return d.write("big.txt", "seventeen bytes!!"); },
            "is too large: 17 bytes (at most 16)", ""},
        NameCase{"nul_in_the_name",
                 [](const host_test::TempDir& d) {
                     // The NUL is added as a counted string, because a plain literal would end at
                     // it. The part before it names a real file, so a name cut short there would
                     // wrongly succeed.
                     return d.write("a.txt", "old") + std::string(1, '\0') + "x";
                 },
                 "cannot be read: the name holds a NUL character",
                 "the name holds a NUL character"},
        NameCase{"unreadable_and_unwritable",
                 [](const host_test::TempDir& d) {
                     const std::string f = d.write("locked.txt", "old");
                     // Only the file is locked. Its folder stays writable, so a bare rename over
                     // it would work; the expected refusal therefore depends on the file's own
                     // permissions.
                     EXPECT_EQ(::chmod(f.c_str(), 0), 0);
                     return f;
                 },
                 "cannot be read: permission denied", "Permission denied", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The part file is where the bytes go first; something other than a regular file there is not
// written through, and not removed either.
TEST(DataFileReplacement, APartFileThatIsNotARegularFileIsInTheWay) {
    host_test::TempDir dir;
    const std::string file = dir.write("shot.png", "old");
    const std::string elsewhere = dir.write("elsewhere.txt", "keep");
    // Opening the part file without care would follow this link and overwrite the other file,
    // which the checks below would show as lost "keep" bytes.
    ASSERT_EQ(::symlink(elsewhere.c_str(), (file + ".part").c_str()), 0);
    std::string why;
    EXPECT_FALSE(host::replace_data_file(file, "new", why));
    EXPECT_EQ(why, file + ".part is in the way: it is a link");
    EXPECT_EQ(what_is_at(elsewhere), "file keep");
    EXPECT_EQ(what_is_at(file), "file old");
    EXPECT_EQ(what_is_at(file + ".part"), "link to " + elsewhere);

    // The same name is used again with a FIFO in the way, where a plain open for writing would
    // wait for a reader.
    ASSERT_EQ(::unlink((file + ".part").c_str()), 0);
    ASSERT_EQ(::mkfifo((file + ".part").c_str(), 0600), 0);
    EXPECT_FALSE(host::replace_data_file(file, "new", why));
    EXPECT_EQ(why, file + ".part is in the way: it is a FIFO, not a regular file");
    EXPECT_EQ(what_is_at(file + ".part"), "fifo");
}

// Claimed when the session starts, written when it ends: a file that has become a FIFO meanwhile
// is not replaced, and the bytes are kept beside it.
TEST(DataFileReplacement, WhatTookTheFilesPlaceSinceTheClaimIsNotReplaced) {
    host_test::TempDir dir;
    const std::string file = dir.write("session.json", "old");
    std::string why;
    auto claimed = host::FileReplacement::claim(file, why);
    ASSERT_TRUE(claimed) << why;
    // Swaps the target after the claim has succeeded, so only a check made at writing time can
    // notice it.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(claimed->write("new", why));
    EXPECT_EQ(why, "it is a FIFO, not a regular file (the new one is kept in " + file + ".part)");
    EXPECT_EQ(what_is_at(file), "fifo");
    // Ends the claim before looking, to show that its destruction keeps the part file after a
    // refused write; the new bytes exist nowhere else.
    claimed.reset();
    EXPECT_EQ(what_is_at(file + ".part"), "file new");
}

TEST(DataFileReplacement, AnUnwrittenClaimLeavesNothingBehind) {
    host_test::TempDir dir;
    const std::string file = dir.write("session.json", "old");
    std::string why;
    // The claim is a temporary that is gone by the end of this statement, so the checks below see
    // the folder after its cleanup.
    ASSERT_TRUE(host::FileReplacement::claim(file, why)) << why;
    EXPECT_EQ(what_is_at(file), "file old");
    EXPECT_EQ(what_is_at(file + ".part"), "nothing");
}

}  // namespace
