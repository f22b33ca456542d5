#pragma once
// Info and error lines with their simulated time. Everything the game reports goes through one Log
// owned by the runtime; tests and the scenario runner read the captured lines back.
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { info, error };

/// One captured line, stamped with the game clock's real (unscaled) time in seconds.
struct LogLine {
    double time = 0.0;
    LogLevel level = LogLevel::info;
    std::string text;
};

/// Capture of the game's diagnostics; optionally echoed to stderr as they arrive.
class Log {
public:
    void info(std::string_view text) { add(LogLevel::info, text); }
    void error(std::string_view text) { add(LogLevel::error, text); }

    /// Time stamped on lines logged from now on (the runtime updates it every frame).
    void set_time(double seconds) { time_ = seconds; }
    /// Echo each line to stderr as well ("I 1.250 text" / "E 1.250 text").
    void set_echo(bool on) { echo_ = on; }

    [[nodiscard]] const std::vector<LogLine>& lines() const { return lines_; }
    /// True when some captured line has exactly this text.
    [[nodiscard]] bool contains(std::string_view text) const;
    /// Number of captured lines with exactly this text.
    [[nodiscard]] int count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    void add(LogLevel level, std::string_view text);

    std::vector<LogLine> lines_;
    double time_ = 0.0;
    bool echo_ = false;
};

}  // namespace host
