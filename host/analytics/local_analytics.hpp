#pragma once
// The analytics SDK on the machine itself. Its readiness check answers from a thread of its own
// after a delay, as the real SDK does, and each event sent is kept and appended to a file of JSON
// lines, {"time": 1.25, "name": "..."}, that a person can read.
//
// The delay is counted in the game's real time, which the main thread hands over with poll(), and
// poll() waits until the answers due by then have been given on the SDK's thread: a run is
// repeatable to the frame, and the answers still come from another thread. advance_to() hands the
// time over without waiting, so the answers come while the main thread goes on.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/platform/analytics_sdk.hpp"

namespace host {

class Log;

class LocalAnalytics final : public AnalyticsSdk {
public:
    struct Options {
        double ready_delay = 0.5;  // seconds from a check to its answer
        DependencyStatus status = DependencyStatus::available;  // what every check answers
        std::string file;  // the events' file; empty: kept in memory only
    };
    struct Sent {
        double time = 0;
        std::string name;
    };

    /// Errors writing the file go to log when there is one.
    explicit LocalAnalytics(Options options, Log* log = nullptr);
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    /// Replaces the options; checks already asked keep their due time.
    void set_options(Options options);
    [[nodiscard]] const Options& options() const { return options_; }

    void check_and_fix_dependencies(std::function<void(DependencyStatus)> answer) override;
    void log_event(std::string_view name) override;
    void poll(double now) override;
    /// Hands the time over without waiting for the answers it makes due.
    void advance_to(double now);

    /// The events sent so far, in order (main thread).
    [[nodiscard]] const std::vector<Sent>& sent() const { return sent_; }
    /// Checks asked for and answered so far.
    [[nodiscard]] std::uint64_t checks_asked() const;
    [[nodiscard]] std::uint64_t checks_answered() const;
    /// The thread the answers are given on.
    [[nodiscard]] std::thread::id answer_thread() const { return worker_.get_id(); }

    /// {"time":1.25,"name":"..."}: one line of the file, without its newline.
    [[nodiscard]] static std::string json_line(double time, std::string_view name);

private:
    struct Check {
        double due;
        std::function<void(DependencyStatus)> answer;
    };
    void run();

    Options options_;  // written on the main thread; the worker reads status under mutex_
    Log* log_;
    std::vector<Sent> sent_;
    std::ofstream out_;
    bool write_failed_ = false;
    double now_ = 0;  // main thread's copy of the time last handed over

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the worker: a new time, a new check, or stop
    std::condition_variable answered_;  // poll(): a check has been answered
    std::deque<Check> pending_;         // by due time (the delay is the same for every check)
    double published_ = 0;
    std::uint64_t asked_ = 0;
    std::uint64_t done_ = 0;
    bool answering_ = false;  // the worker has taken a check and is answering it
    bool stop_ = false;
    std::thread worker_;  // last: started once everything it reads is made
};

}  // namespace host
