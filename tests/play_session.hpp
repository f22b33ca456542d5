#pragma once
// `chores play` as a process of its own for the window tests: its standard error in a file of the
// test's folder, waits for what its log says (each with a limit), xdotool driving its window, and
// screenshots taken with F12.
//
// The game draws at its own pace, which a loaded machine or a sanitizer build slows down a lot:
// every wait here is for an event (a line of the log, a file, a screenshot that shows something,
// the process's end) within a generous limit, and never for a fixed time. Each test works in a
// run folder of its own, which stays, screenshots and the game's log in it, when the test fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/image/image_codec.hpp"

extern char** environ;

namespace play_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Seconds any one step may take: a software-rendered window under a sanitizer on a busy machine
/// is slow, and a limit only decides how long a broken run takes to report.
constexpr double patience = 120;

/// The moment `seconds` from now, which a wait gives up at.
inline Clock::time_point after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

/// Why the window tests do not run here, or nullopt when they do. They run only where they are
/// asked for (CTest's run under Xvfb), never on a desktop.
inline std::optional<std::string> no_window_tests() {
    if (!std::getenv("CHORES_WINDOW_TESTS")) return "CHORES_WINDOW_TESTS is not set";
    if (!std::getenv("DISPLAY")) return "no X display";
    return std::nullopt;
}

/// A point of the window, in pixels from its top-left corner.
struct Point {
    int x, y;
};

/// What a shell command printed, and whether it succeeded.
inline std::optional<std::string> shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    if (::pclose(p) != 0) return std::nullopt;
    return out;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A folder of the test's own, `$TMPDIR/chores-NAME-PID`, made afresh; kept when the test failed,
/// to be looked at.
class RunFolder {
public:
    explicit RunFolder(const std::string& name)
        : path_(fs::temp_directory_path() / ("chores-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~RunFolder() {
        if (::testing::Test::HasFailure()) {
            std::cerr << "the screenshots and the game's log are in " << path_ << "\n";
            return;
        }
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }
    /// A path inside the folder, as the game's arguments take it.
    [[nodiscard]] std::string path(const std::string& name) const {
        return (path_ / name).string();
    }

private:
    fs::path path_;
};

/// One `chores play` process with its standard error in a file, and the xdotool commands that
/// drive its window.
class PlaySession {
public:
    explicit PlaySession(fs::path folder) : folder_(std::move(folder)) {}
    ~PlaySession() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    /// Starts `chores play` with these arguments, its standard error going to stderr.txt in the
    /// folder.
    bool start(const std::vector<std::string>& play_args) {
        std::vector<std::string> args = {CHORES_EXE, "play"};
        args.insert(args.end(), play_args.begin(), play_args.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (folder_ / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int rc = posix_spawn(&pid_, CHORES_EXE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid_ = -1;  // what a failed spawn leaves there is no process of ours
        return rc == 0;
    }

    /// The game's log so far.
    [[nodiscard]] std::string log() const { return read_file(folder_ / "stderr.txt"); }

    /// Waits until the log holds text; false after `seconds` or when the game has ended.
    bool wait_for_log(const std::string& text, double seconds) {
        return wait_until([&] { return log().find(text) != std::string::npos; }, seconds);
    }

    /// Waits until `done` holds, looking every 0.1 s; false after `seconds` or when the game has
    /// ended.
    bool wait_until(const std::function<bool()>& done, double seconds) {
        const auto until = after(seconds);
        while (Clock::now() < until) {
            if (done()) return true;
            if (ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    /// Finds the game's window; false when it does not show within the time.
    bool find_window(double seconds) {
        const std::string cmd =
            "timeout " + std::to_string(static_cast<int>(seconds)) +
            " xdotool search --sync --onlyvisible --name '^Chores$' 2>/dev/null";
        auto out = shell(cmd);
        if (!out || out->empty()) return false;
        window_ = out->substr(0, out->find('\n'));
        return true;
    }

    // Before the window is found there is nothing to send to: xdotool would take the display's
    // focused window instead.
    bool click(Point p) {
        if (window_.empty()) return false;
        return shell("xdotool mousemove --window " + window_ + " " + std::to_string(p.x) + " " +
                     std::to_string(p.y) + " click 1")
            .has_value();
    }

    /// Presses F12 and waits for the screenshot it writes; nullopt when none comes in the time or
    /// the game ends first.
    std::optional<host::Picture> screenshot(double seconds = patience) {
        if (window_.empty()) return std::nullopt;
        const std::size_t before = shots().size();
        if (!shell("xdotool key --window " + window_ + " F12")) return std::nullopt;
        const auto until = after(seconds);
        while (Clock::now() < until) {
            auto now = shots();
            if (now.size() > before) {
                // The game writes a screenshot beside its name and renames it into place, so a
                // .png that is there is whole.
                const std::string bytes = read_file(now.back());
                host::Picture pic;
                std::string error;
                if (host::decode_image(
                        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, pic,
                        error))
                    return pic;
            }
            if (ended()) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

    /// Screenshots until one shows what `shows` looks for, or `seconds` pass, or the game ends:
    /// the last one taken (nullopt when none came), for the caller to check and to report.
    template <class Shows>
    std::optional<host::Picture> screenshot_until(Shows shows, double seconds) {
        const auto until = after(seconds);
        std::optional<host::Picture> last;
        do {
            if (auto pic = screenshot(
                    std::max(1.0, std::chrono::duration<double>(until - Clock::now()).count()))) {
                last = std::move(pic);
                if (shows(*last)) break;
            }
            if (ended()) break;
        } while (Clock::now() < until);
        return last;
    }

    /// Asks the game to close, as the window manager's close does; the exit code, or -1 when it
    /// does not end within the time. A game that has already ended is not signalled again (its
    /// process id may be another's by now); its exit code is what it ended with.
    int close(double seconds = patience) {
        if (!ended()) ::kill(pid_, SIGTERM);
        const auto until = after(seconds);
        while (!ended()) {
            if (Clock::now() >= until) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return exit_code_;
    }

private:
    /// Whether the game has ended (or never started), reaping it once it has.
    bool ended() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return pid_ <= 0;
    }
    [[nodiscard]] std::vector<fs::path> shots() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().extension() == ".png") out.push_back(e.path());
        std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
            return fs::last_write_time(a) < fs::last_write_time(b);
        });
        return out;
    }

    fs::path folder_;
    pid_t pid_ = -1;
    int exit_code_ = -1;  // -1 until the game has ended
    std::string window_;
};

}  // namespace play_test
