#pragma once
// One `chores bot` process with its standard output and error read through pipes, and the writes
// to its store's folder seen through inotify, so that a test can kill it with SIGKILL at a point
// tied to what it has done rather than to the clock.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bot_kill {

/// Where to kill. From outside: once the bot has printed lines and written to its store's files
/// `events` times in all (as inotify reports them), and then `delay_us` microseconds later. From
/// inside (`after_writes` > 0): the bot kills itself with SIGKILL right after that many writes
/// to its store, through the preloaded tests/preload/kill_after_writes.cpp.
struct KillPoint {
    int events = 0;  // lines printed and writes to the store's files, counted together
    int delay_us = 0;
    int after_writes = 0;
};

/// How one process ended and what it printed.
struct ChildRun {
    bool started = false;
    bool killed = false;     // by the test, at its kill point
    bool timed_out = false;  // nothing happened within the limit: killed, and the test fails
    int exit_status = -1;    // when it exited on its own
    int events = 0;          // lines and store writes seen
    int store_writes = -1;   // counted inside it, when it exited on its own
    std::string out, err;    // everything it printed, also what was in the pipes when it died
    std::string waited_for;  // what the test was waiting for when it gave up
};

namespace detail {

inline void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The strings as posix_spawn takes them: pointers into them, ending in a null pointer.
inline std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

inline int count_lines(const char* bytes, ssize_t n) {
    int lines = 0;
    for (ssize_t i = 0; i < n; ++i)
        lines += bytes[i] == '\n';
    return lines;
}

// Store writes among a batch of inotify events: modifications of the store or of the files
// SQLite keeps beside it (the write-ahead log, the rollback journal).
inline int store_writes(const char* bytes, ssize_t n, const std::string& store_name) {
    int writes = 0;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(bytes + at);
        const std::string name = e->len > 0 ? std::string(e->name) : std::string();
        if ((e->mask & (IN_MODIFY | IN_CREATE)) != 0 && name.rfind(store_name, 0) == 0) ++writes;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    return writes;
}

}  // namespace detail

/// Runs `chores bot` with args until it exits, or kills it at `kill`; `store` is its store's
/// absolute path. `limit_s` bounds every wait
/// for the next line or store write; when it passes the process is killed and timed_out is set.
inline ChildRun run_bot(const std::vector<std::string>& bot_args,
                        const std::filesystem::path& store, std::optional<KillPoint> kill,
                        double limit_s) {
    ChildRun run;
    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        run.waited_for = std::string("pipes: ") + std::strerror(errno);
        return run;
    }
    int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 ||
        ::inotify_add_watch(watch, store.parent_path().c_str(), IN_MODIFY | IN_CREATE) < 0) {
        run.waited_for = std::string("inotify: ") + std::strerror(errno);
        detail::close_fd(watch);
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            ::close(fd);
        return run;
    }

    std::vector<std::string> args = {CHORES_EXE, "bot"};
    args.insert(args.end(), bot_args.begin(), bot_args.end());
    std::vector<char*> argv = detail::c_strings(args);
    // The preloaded library counts the store's writes in every run, and kills at one of them
    // when asked to. The sanitizers' runtime would refuse to come after it in the load order.
    std::vector<std::string> env;
    std::string preload = CHORES_KILL_AFTER_WRITES_LIB, asan = "verify_asan_link_order=0";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) == 0)
            preload += ":" + entry.substr(11);
        else if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
            asan += ":" + entry.substr(13);
        else if (entry.rfind("CHORES_KILL_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("ASAN_OPTIONS=" + asan);
    env.push_back("CHORES_KILL_STORE=" + store.string());
    if (kill && kill->after_writes > 0)
        env.push_back("CHORES_KILL_AFTER_WRITES=" + std::to_string(kill->after_writes));
    std::vector<char*> envp = detail::c_strings(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, CHORES_EXE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    int out_fd = out_pipe[0], err_fd = err_pipe[0];
    if (rc != 0) {
        run.waited_for = std::string("starting ") + CHORES_EXE + ": " + std::strerror(rc);
        detail::close_fd(out_fd);
        detail::close_fd(err_fd);
        detail::close_fd(watch);
        return run;
    }
    run.started = true;

    const std::string store_name = store.filename().string();
    auto kill_now = [&] {
        if (kill->delay_us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(kill->delay_us));
        ::kill(pid, SIGKILL);
        run.killed = true;
    };
    const bool from_outside = kill && kill->after_writes <= 0;
    if (from_outside && kill->events <= 0) kill_now();

    // Reads until both pipes are closed: after a kill this collects what the bot printed before it
    // died. Every wait for the next thing to read has the limit.
    std::array<char, 65536> buffer{};
    while (out_fd >= 0 || err_fd >= 0) {
        std::array<pollfd, 3> fds = {pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0},
                                     pollfd{run.killed ? -1 : watch, POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(limit_s * 1000));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            run.waited_for = run.killed ? "the pipes of the killed bot to close"
                                        : "the bot's next line or store write";
            run.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        int seen = 0;
        for (int i = 0; i < 2; ++i) {
            if (fds[static_cast<std::size_t>(i)].revents == 0) continue;
            int& fd = i == 0 ? out_fd : err_fd;
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                detail::close_fd(fd);
                continue;
            }
            (i == 0 ? run.out : run.err).append(buffer.data(), static_cast<std::size_t>(n));
            seen += detail::count_lines(buffer.data(), n);
        }
        if (fds[2].revents != 0) {
            const ssize_t n = ::read(watch, buffer.data(), buffer.size());
            if (n > 0) seen += detail::store_writes(buffer.data(), n, store_name);
        }
        if (run.killed) continue;
        run.events += seen;
        if (from_outside && run.events >= kill->events) kill_now();
    }
    detail::close_fd(out_fd);
    detail::close_fd(err_fd);
    detail::close_fd(watch);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        // It finished before the kill point came: that is an exit on its own.
        run.killed = false;
        run.exit_status = WEXITSTATUS(status);
    } else if (kill && kill->after_writes > 0 && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL) {
        run.killed = true;
    }
    const std::string said = "kill_after_writes: ";
    if (const auto at = run.err.rfind(said); !run.killed && at != std::string::npos)
        run.store_writes = std::atoi(run.err.c_str() + at + said.size());
    return run;
}

}  // namespace bot_kill
