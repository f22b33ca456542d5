// A run's temporary folder: removed when the run ends, and, when a run was killed before it could
// remove its own, by the next run that starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_folder.hpp"
#include "tests/host_probes.hpp"

namespace {

namespace fs = std::filesystem;

/// The id of a process that has ended (and been waited for): one no run folder can belong to.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class RunFolders : public ::testing::Test {
protected:
    /// The folder names under the test's folder.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(base()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    [[nodiscard]] fs::path base() const { return dir.path(""); }
    std::string made(const std::string& name) const {
        fs::create_directories(base() / name / "inner");
        std::ofstream(base() / name / "inner" / "file") << "x";
        return name;
    }

    host_test::TempDir dir;
};

TEST_F(RunFolders, ARunsFolderGoesWithIt) {
    std::string path;
    {
        const app::RunFolder folder("data", base());
        path = folder.path();
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(fs::path(path).filename().string().rfind(
                      "chores-run-" + std::to_string(::getpid()) + "-data-", 0),
                  0u)
            << path;
        std::ofstream(path + "/held") << "x";
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RunFolders, AKilledRunsFolderIsRemovedByTheNextRun) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const app::RunFolder folder("certificates", base());
        std::ofstream(folder.path() + "/local-ca.pem") << "x";
        ::kill(::getpid(), SIGKILL);  // no destructor runs
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(names().size(), 1u) << "the killed run left its folder";
    EXPECT_EQ(names()[0].rfind("chores-run-" + std::to_string(child) + "-certificates-", 0), 0u);

    const app::RunFolder next("data", base());
    ASSERT_EQ(names().size(), 1u);
    EXPECT_EQ(base() / names()[0], fs::path(next.path()));
}

TEST_F(RunFolders, OnlyFoldersOfEndedRunsAreReaped) {
    const std::string dead = std::to_string(ended_process());
    const std::string live = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    made("chores-run-" + dead + "-data-AAAAAA");
    made("chores-run-" + dead + "-net-bench-BBBBBB");
    const std::vector<std::string> kept = {
        made("chores-run-" + live + "-data-CCCCCC"),    // this process's own
        made("chores-run-" + parent + "-data-DDDDDD"),  // a run still going
        made("chores-run--data-EEEEEE"),                // no process id
        made("chores-run-12x-data-FFFFFF"),             // not a number
        made("chores-run-0-data-GGGGGG"),
        made("chores-run-" + dead),   // nothing after the id
        made("chores-data-" + dead),  // not a run folder's name
        made("other-run-" + dead + "-data-HHHHHH"),
    };
    // A file and a link with a run folder's name: only folders are removed, never through a link.
    std::ofstream(base() / ("chores-run-" + dead + "-file-IIIIII")) << "x";
    fs::create_directory_symlink(base() / kept[0],
                                 base() / ("chores-run-" + dead + "-link-JJJJJJ"));

    EXPECT_EQ(app::reap_stale_run_folders(base()), 2);
    std::vector<std::string> expected = kept;
    expected.push_back("chores-run-" + dead + "-file-IIIIII");
    expected.push_back("chores-run-" + dead + "-link-JJJJJJ");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_TRUE(fs::exists(base() / kept[0] / "inner" / "file")) << "the link was not followed";
    EXPECT_EQ(app::reap_stale_run_folders(base() / "nowhere"), 0) << "a missing folder is no error";
}

}  // namespace
