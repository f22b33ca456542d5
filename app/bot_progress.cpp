#include "app/bot_progress.hpp"

namespace app {

void BotProgress::clear_locked() {
    if (!terminal_ || shown_ == 0) return;
    err_ << '\r' << std::string(shown_, ' ') << '\r';
    shown_ = 0;
    err_.flush();
}

void BotProgress::show(const std::string& line) {
    const std::lock_guard lock(mutex_);
    if (!terminal_) {
        err_ << line << '\n';
        return;
    }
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

void BotProgress::clear() {
    const std::lock_guard lock(mutex_);
    clear_locked();
}

}  // namespace app
