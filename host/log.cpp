/*
 * Stores each line with the current time, echoes it to stderr when asked, and finds lines by
 * comparing whole texts.
 */
#include "host/log.hpp"

#include <algorithm>
#include <cstdio>

namespace host {

void Log::add(LogLevel level, std::string_view text) {
    lines_.push_back({time_, level, std::string(text)});
    if (echo_) {
        // A string_view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "%c %.3f %.*s\n", level == LogLevel::error ? 'E' : 'I', time_,
                     static_cast<int>(text.size()), text.data());
    }
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

int Log::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace host
