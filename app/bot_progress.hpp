#pragma once
// The bot's progress on standard error: where each game is (the day, the chore, the simulated
// time). On a terminal it is one line rewritten in place; otherwise one whole line each time. The
// games on several threads share it: a line is never broken by another's.
#include <mutex>
#include <ostream>
#include <string>

namespace app {

class BotProgress {
public:
    BotProgress(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

    /// Whether the line is rewritten in place (a terminal): then it may be shown often.
    [[nodiscard]] bool rewrites() const { return terminal_; }
    /// The days the run is to play, all games together: the bar's full length.
    void set_days(int days);
    /// A game has finished a day.
    void day_done();
    /// Where a game is now; on a terminal after a bar of the days done.
    void show(const std::string& line);
    /// A line of its own that stays (a problem): the rewritten line is cleared first.
    void say(const std::string& line);
    /// Writes text to out (standard output) with the rewritten line cleared first, so that the
    /// two never share a line of the same terminal.
    void write(std::ostream& out, const std::string& text);
    /// Clears the rewritten line, before standard output is written to the same terminal and at
    /// the end.
    void clear();

private:
    void clear_locked();

    std::mutex mutex_;
    std::ostream& err_;
    bool terminal_;
    std::size_t shown_ = 0;  // the width of the line rewritten in place
    int days_ = 0, done_ = 0;
};

}  // namespace app
