/*
 * Plays an analytics service on the machine itself: dependency checks are answered on a worker
 * thread, and events are kept in memory and, if a file is set, appended to it as JSON lines. Time
 * comes from the caller through advance_to or poll, so a check falls due in game time, not real
 * time. The mutex guards the queue, the options handed to the worker and the published time, and
 * two condition variables link the threads: wake_ rouses the worker, answered_ releases poll.
 */
#include "host/analytics/local_analytics.hpp"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/files/data_file.hpp"
#include "host/log.hpp"

namespace host {

namespace {

// The position is the enum's numeric value, so the order here must follow DependencyStatus.
constexpr std::array<std::string_view, 8> status_names{
    "available",
    "unavailable_disabled",
    "unavailable_invalid",
    "unavailable_missing",
    "unavailable_permission",
    "unavailable_updating",
    "unavailable_update_required",
    "unavailable_other",
};

}  // namespace

std::string_view status_name(DependencyStatus s) {
    const auto i = static_cast<std::size_t>(s);
    return i < status_names.size() ? status_names[i] : std::string_view("unknown");
}

// Leaves out untouched when no name matches.
bool status_from_name(std::string_view name, DependencyStatus& out) {
    for (std::size_t i = 0; i < status_names.size(); ++i)
        if (status_names[i] == name) {
            out = static_cast<DependencyStatus>(i);
            return true;
        }
    return false;
}

// The thread starts during construction, so the members run() uses must be declared before
// worker_.
LocalAnalytics::LocalAnalytics(Options options, Log* log)
    : options_(std::move(options)), log_(log), worker_([this] { run(); }) {}

LocalAnalytics::~LocalAnalytics() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void LocalAnalytics::set_options(Options options) {
    std::lock_guard lock(mutex_);
    // A new path closes the old stream and gives writing another chance after a failure; the next
    // event opens the new file.
    if (options.file != options_.file) {
        out_.close();
        write_failed_ = false;
    }
    options_ = std::move(options);
}

void LocalAnalytics::check_and_fix_dependencies(std::function<void(DependencyStatus)> answer) {
    {
        std::lock_guard lock(mutex_);
        // The delay is fixed on asking: asked at 2.0 with a delay of 1.5, the check is due at 3.5.
        pending_.push_back({now_ + options_.ready_delay, std::move(answer)});
        ++asked_;
    }
    wake_.notify_all();
}

void LocalAnalytics::advance_to(double now) {
    now_ = now;
    {
        std::lock_guard lock(mutex_);
        published_ = now;
    }
    wake_.notify_all();
}

void LocalAnalytics::poll(double now) {
    advance_to(now);
    std::unique_lock lock(mutex_);
    // Waits until no due check is at the front and no answer is still running. An answer must not
    // call poll itself, as it would wait for its own end.
    answered_.wait(lock, [&] {
        return !answering_ && (pending_.empty() || pending_.front().due > published_ + 1e-9);
    });
}

void LocalAnalytics::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] {
            return stop_ || (!pending_.empty() && pending_.front().due <= published_ + 1e-9);
        });
        // Checks still queued at shutdown are dropped unanswered.
        if (stop_) return;
        Check c = std::move(pending_.front());
        pending_.pop_front();
        // Read when the check falls due, so a status set after asking still counts.
        const DependencyStatus status = options_.status;
        // The check has already left the queue, so without this flag poll could return before its
        // answer has finished.
        answering_ = true;
        // Unlocked so that the answer may call methods that take the mutex, such as asking for
        // another check.
        lock.unlock();
        if (c.answer) c.answer(status);
        lock.lock();
        answering_ = false;
        ++done_;
        answered_.notify_all();
    }
}

std::uint64_t LocalAnalytics::checks_asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

std::uint64_t LocalAnalytics::checks_answered() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::string LocalAnalytics::json_line(double time, std::string_view name) {
    nlohmann::ordered_json line;
    // Milliseconds, as the log shows them: the same text in every build.
    line["time"] = std::round(time * 1000.0) / 1000.0;
    line["name"] = std::string(name);
    // Invalid UTF-8 in a name is replaced instead of making dump throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LocalAnalytics::log_event(std::string_view name) {
    sent_.push_back({now_, std::string(name)});
    if (options_.file.empty() || write_failed_) return;
    if (!out_.is_open()) {
        // Appended to only when it is a regular file: a FIFO there would hold the game up.
        if (std::string why = not_regular_reason(options_.file); !why.empty()) {
            write_failed_ = true;
            if (log_)
                log_->error("analytics: cannot write the events' file " + options_.file + " (it " +
                            why + ")");
            return;
        }
        out_.open(options_.file, std::ios::app | std::ios::binary);
    }
    // Flushing at once lets the test below see a failed write with this event.
    if (out_.is_open()) out_ << json_line(now_, name) << '\n' << std::flush;
    if (!out_.is_open() || !out_) {
        // Said once; the events are still kept in memory.
        write_failed_ = true;
        if (log_) log_->error("analytics: cannot write the events' file " + options_.file);
    }
}

}  // namespace host
