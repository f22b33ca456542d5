/*
 * Keeps one status line on the bot's error stream and lets other output through without mixing the
 * two. Each public method here takes mutex_; say, write and clear blank the status line first,
 * while show overwrites it in place.
 */
#include "app/bot_progress.hpp"

#include <algorithm>

namespace app {

// Call with mutex_ held: one thread cannot lock a std::mutex twice, so this method leaves the
// locking to its callers.
void BotProgress::clear_locked() {
    if (!terminal_ || shown_ == 0) return;
    err_ << '\r' << std::string(shown_, ' ') << '\r';
    shown_ = 0;
    err_.flush();
}

void BotProgress::set_days(int days) {
    const std::lock_guard lock(mutex_);
    days_ = days;
    done_ = 0;
}

void BotProgress::day_done() {
    const std::lock_guard lock(mutex_);
    ++done_;
}

void BotProgress::show(const std::string& what) {
    const std::lock_guard lock(mutex_);
    if (!terminal_) {
        err_ << what << '\n';
        return;
    }
    std::string line;
    if (days_ > 0) {
        constexpr int width = 20;
        // With 3 of 8 days done, 3 * 20 / 8 gives 7 marks. Capping done_ at days_ keeps width -
        // filled from going negative.
        const int filled = std::min(done_, days_) * width / days_;
        line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(width - filled), '.') + "] " +
               std::to_string(done_) + "/" + std::to_string(days_) + " days  ";
    }
    line += what;
    // A shorter line leaves none of the longer one behind it.
    err_ << '\r' << line;
    if (line.size() < shown_) err_ << std::string(shown_ - line.size(), ' ');
    shown_ = std::max(shown_, line.size());
    err_.flush();
}

void BotProgress::say(const std::string& line) {
    const std::lock_guard lock(mutex_);
    clear_locked();
    err_ << line << '\n';
}

void BotProgress::write(std::ostream& out, const std::string& text) {
    const std::lock_guard lock(mutex_);
    clear_locked();
    out << text;
    out.flush();
}

void BotProgress::clear() {
    const std::lock_guard lock(mutex_);
    clear_locked();
}

}  // namespace app
