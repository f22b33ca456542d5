/*
 * Turns a run into text: describe_step words a step, and Transcript gathers markers during the run
 * and prints them merged with the runtime's log. A marker keeps the number of log lines there were
 * when it was made, and that count, not its time, decides where it is printed. So mark has to be
 * called at the moment it describes, and lines already logged must stay in the log until print.
 */
#include "app/transcript.hpp"

#include <iomanip>
#include <sstream>

namespace app {

namespace {

// A string is shown bare, without quotes, so the string "5" and the number 5 look alike. Other
// values become compact JSON, with invalid UTF-8 replaced because dump would otherwise throw.
std::string shown(const nlohmann::json& v) {
    return v.is_string() ? v.get<std::string>()
                         : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string shown(bool b) {
    return b ? "true" : "false";
}

/// A log line as one transcript line: a line break or another control character the text holds
/// (a downloaded body logged whole, say) is written as an escape, so the text can never start a
/// line of its own that reads like a transcript entry.
std::string one_line(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would fail the test
        // against 0x20. As unsigned it passes, so text beyond ASCII is copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    return out;
}

std::string_view network_name(host::Reachability reach) {
    for (const NetworkName& n : network_names)
        if (n.reach == reach) return n.name;
    // Reached when network_names has no entry for the value; the step still gets its line.
    return "?";
}

}  // namespace

// Optional parts appear only when the step gave them. Numbers with a text member are printed from
// that text and not formatted again from the value. As in apply_step, each kind needs its own
// branch.
std::string describe_step(const Action& action) {
    return std::visit(Overloaded{
                          [](const steps::Call& c) {
                              std::string out = "> call " + c.path + " op " + c.op;
                              if (c.component) out += " component " + *c.component;
                              if (c.arg) out += " arg " + shown(*c.arg);
                              if (c.args) out += " args " + shown(*c.args);
                              return out;
                          },
                          [](const steps::Click& c) { return "> click " + c.path; },
                          [](const steps::Key& k) {
                              // Without held the line is "> key Space"; with held false it is ">
                              // key Space held false".
                              return "> key " + k.name + (k.held ? " held " + shown(*k.held) : "");
                          },
                          [](const steps::Axis& a) {
                              return "> axis " + a.name + " value " + a.value.text +
                                     (a.hold_for ? " for " + a.hold_for->text : "");
                          },
                          [](const steps::Network& n) {
                              return "> network " + std::string(network_name(n.reach));
                          },
                          [](const steps::TimeScale& t) { return "> time_scale " + t.scale.text; },
                          [](const steps::SetActive& s) {
                              return "> set_active " + s.path + " active " + shown(s.active);
                          },
                          [](const steps::Peek& p) {
                              std::string out = "> peek";
                              for (const std::string& path : p.paths)
                                  out += " " + path;
                              return out;
                          },
                          [](const steps::Press& p) { return "> press " + p.path; },
                          [](const steps::Store& s) { return "> store " + s.text; },
                          [](const steps::Release& r) { return "> release " + r.path; },
                          [](const steps::Screen& sc) { return "> screen " + sc.text; },
                          [](const steps::Set& st) {
                              std::string out = "> set " + st.target;
                              if (st.component) out += " component " + *st.component;
                              if (st.field) out += " field " + *st.field;
                              return out + " value " + shown(st.value);
                          },
                          [](const steps::WalkTo& w) {
                              return "> " + std::string(w.kind()) + " " + w.path + " within " +
                                     w.within.text + " limit " + w.limit.text;
                          },
                      },
                      action);
}

std::string stamp(double seconds) {
    std::ostringstream s;
    // Pads to 8 characters so that the columns line up: 12.5 gives two spaces and 12.500. From
    // 10000 seconds on the number is wider and is not cut. setw holds for the next output only, so
    // it must stand right before seconds.
    s << std::fixed << std::setprecision(3) << std::setw(8) << seconds;
    return s.str();
}

void Transcript::scene_up(int number, std::string_view name) {
    mark("= scene " + std::to_string(number) + " (" + std::string(name) + ") is up");
}

void Transcript::mark(std::string text) {
    // With 3 lines logged so far the marker gets 3 and is printed ahead of the line at index 3,
    // the next one to be logged.
    markers_.push_back({rt_.log().lines().size(), rt_.clock().real_time(), std::move(text)});
}

void Transcript::print(std::ostream& out) const {
    out << "# log\n";
    const auto& lines = rt_.log().lines();
    // Only moves forward. That works because the log grows while markers are added, so their
    // counts never go down.
    std::size_t m = 0;
    // Runs one step past the last line, to print the markers made after it.
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        // Markers with the same count are printed together, in the order they were made.
        for (; m < markers_.size() && markers_[m].before_line == i; ++m)
            out << stamp(markers_[m].time) << " " << markers_[m].text << "\n";
        // Must come after the markers and before lines[i], which does not exist on this last pass.
        if (i == lines.size()) break;
        // Levels other than error are all shown as I.
        out << stamp(lines[i].time) << (lines[i].level == host::LogLevel::error ? " E " : " I ")
            << one_line(lines[i].text) << "\n";
    }
}

}  // namespace app
