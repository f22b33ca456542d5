#pragma once
// `chores play` as a process of its own for the window tests: its standard error in a file of the
// test's folder, waits for what its log says (each with a limit), xdotool driving its window, and
// screenshots taken with F12.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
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

    bool click(Point p) {
        return shell("xdotool mousemove --window " + window_ + " " + std::to_string(p.x) + " " +
                     std::to_string(p.y) + " click 1")
            .has_value();
    }

    /// Presses F12 and waits for the screenshot it writes; nullopt when none comes.
    std::optional<host::Picture> screenshot(double seconds = 10) {
        const std::size_t before = shots().size();
        if (!shell("xdotool key --window " + window_ + " F12")) return std::nullopt;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            auto now = shots();
            if (now.size() > before) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));  // written whole
                const std::string bytes = read_file(now.back());
                host::Picture pic;
                std::string error;
                if (host::decode_image(
                        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, pic,
                        error))
                    return pic;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

    /// Asks the game to close, as the window manager's close does; the exit code, or -1 when it
    /// does not end within the time.
    int close(double seconds = 20) {
        ::kill(pid_, SIGTERM);
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

private:
    bool ended() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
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
    std::string window_;
};

}  // namespace play_test
