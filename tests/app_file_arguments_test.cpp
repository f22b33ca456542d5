// Every file a command line names, and every file it leads to, is a regular file or is refused
// at once with the file and the reason: `chores run`, `check` and `play` given a FIFO, a folder, a
// device or a link that loops exit 1 without waiting on anything or writing over anything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/data_paths.hpp"
#include "tests/host_probes.hpp"

namespace {

namespace fs = std::filesystem;

const std::string source = CHORES_SOURCE_DIR;

/// A folder holding one of each thing that is not a regular file, and a build list whose
/// config.json beside it is a link that loops.
class FileArguments : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        dir.write("folder/inside.txt", "x");
        ASSERT_EQ(::symlink(loop.c_str(), (loop + "-other").c_str()), 0);
        ASSERT_EQ(::symlink((loop + "-other").c_str(), loop.c_str()), 0);
        dir.write("configured/build.json",
                  R"({"scenes": [")" + source + R"(/data/examples/scenes/demo.json"]})");
        const std::string config = dir.path("configured/config.json");
        ASSERT_EQ(::symlink(config.c_str(), config.c_str()), 0);
        dir.write("configured/scenario.json", R"({"build": "build.json", "end": 0.1})");
    }

    /// The command's status and standard error. Should it wait on the FIFO (the fault these
    /// tests are here for), the FIFO is opened from this side after a generous while so that the
    /// command goes on, and the test fails.
    std::pair<int, std::string> run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        auto done = std::async(std::launch::async, [&] {
            return app::run_command_line(args, out, err, {"", "/nonexistent/bin/chores", ""});
        });
        if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "waited on the FIFO";
            for (const int flags : {O_RDONLY | O_NONBLOCK, O_WRONLY | O_NONBLOCK})
                if (const int fd = ::open(pipe.c_str(), flags); fd >= 0) ::close(fd);
        }
        const int status = done.get();
        return {status, err.str()};
    }

    host_test::TempDir dir;
    const std::string pipe = dir.path("pipe");
    const std::string folder = dir.path("folder");
    const std::string loop = dir.path("loop");
    const std::string store = dir.path("progress.db");
};

TEST_F(FileArguments, AreRefusedAtOnceNamingTheFileAndWhy) {
    const std::string scenario = "data/scenarios/example.json";
    const std::string build = "data/build.json";
    const std::string is_fifo = ": is a FIFO, not a regular file\n";
    const std::string looping = ": cannot be read: too many levels of symbolic links\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the whole of standard error
    };
    const Case cases[] = {
        {{"run", pipe}, pipe + is_fifo},
        {{"run", folder}, folder + ": is a directory\n"},
        {{"run", loop}, loop + looping},
        {{"run", "/dev/null"}, "/dev/null: is a device, not a regular file\n"},
        {{"run", dir.path("configured/scenario.json")},
         dir.path("configured/config.json") + looping},
        {{"run", "--store", folder, scenario},
         "chores run: --store: " + folder + ": is a directory\n"},
        {{"run", "--store", pipe, scenario}, "chores run: --store: " + pipe + is_fifo},
        {{"run", "--store", "/dev/null", scenario},
         "chores run: --store: /dev/null: is a device, not a regular file\n"},
        {{"run", "--store", loop, scenario}, "chores run: --store: " + loop + looping},
        {{"run", "--data", pipe, scenario}, "chores run: --data: " + pipe + ": is not a folder\n"},
        {{"check", pipe}, pipe + is_fifo + "1 problem\n"},
        {{"check", "/dev/null", folder},
         "/dev/null: is a device, not a regular file\n" + folder +
             ": is a directory\n2 problems\n"},
        {{"check", "data/examples/build.json", loop}, loop + looping + "1 problem\n"},
        {{"play", "--store", store, pipe}, pipe + is_fifo},
        {{"play", "--store", store, "--font", pipe, build},
         "chores play: cannot read the font " + pipe + is_fifo},
        {{"play", "--store", store, "--font", folder, build},
         "chores play: cannot read the font " + folder + ": is a directory\n"},
        {{"play", "--store", store, "--font", loop, build},
         "chores play: cannot read the font " + loop + ": too many levels of symbolic links\n"},
        {{"play", "--store", store, "--record", "/dev/null", build},
         "chores play: cannot write the recording /dev/null: it is a device, not a regular file\n"},
        {{"play", "--store", store, "--record", pipe, build},
         "chores play: cannot write the recording " + pipe +
             ": it is a FIFO, not a regular file\n"},
        {{"play", "--store", store, "--record", folder, build},
         "chores play: cannot write the recording " + folder + ": it is a folder\n"},
        {{"play", "--store", folder, build},
         "chores play: --store: " + folder + ": is a directory\n"},
        {{"play", "--store", store, "--data", pipe, build},
         "chores play: --data: " + pipe + ": is not a folder\n"},
        {{"play", "--store", store, "--screenshots", pipe, build},
         "chores play: --screenshots: " + pipe + " is not a folder\n"},
    };
    for (const Case& c : cases) {
        std::string line = "chores";
        for (const auto& a : c.args)
            line += " " + a;
        const auto [status, err] = run(c.args);
        EXPECT_EQ(status, 1) << line;
        EXPECT_EQ(err, c.message) << line;
    }
    // Nothing was put in their place or beside them, the store included.
    struct stat st {};
    ASSERT_EQ(::lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null is still the device";
    EXPECT_FALSE(fs::exists("/dev/null.part"));
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_directory(folder));
    for (const std::string& name : {pipe, folder, loop})
        EXPECT_FALSE(fs::exists(fs::symlink_status(name + ".part"))) << name;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path("")))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"configured", "folder", "loop", "loop-other", "pipe"}))
        << "no store was made, nothing moved aside";
}

}  // namespace
