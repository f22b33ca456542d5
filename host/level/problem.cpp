#include "host/level/level_defs.hpp"
#include "host/quote.hpp"

namespace host {

namespace {

constexpr std::size_t kShownFileChars = 4096;

}  // namespace

std::string Problem::text() const {
    // A file name is shown whole unless it is longer than any the system can open.
    std::string out = file.empty() ? std::string() : escaped(file, kShownFileChars);
    for (const std::string* part : {&path, &field})
        if (!part->empty()) out += (out.empty() ? "" : ": ") + *part;
    return out + (out.empty() ? "" : ": ") + (warning ? "warning: " : "") + message;
}

bool problems_full(const std::vector<Problem>& problems) {
    return problems.size() >= kMaxListedProblems;
}

void add_problem(std::vector<Problem>& problems, Problem p) {
    if (!problems_full(problems)) {
        problems.push_back(std::move(p));
        return;
    }
    if (problems.back().unlisted == 0) problems.push_back({});
    Problem& rest = problems.back();
    ++rest.unlisted;
    // A list of warnings says so at its end too, without a second "warning: " before it.
    rest.message = "... and " + std::to_string(rest.unlisted) + " more " +
                   (p.warning ? "warning" : "problem") + (rest.unlisted == 1 ? "" : "s");
}

std::size_t problem_count(const std::vector<Problem>& problems) {
    if (problems.empty() || problems.back().unlisted == 0) return problems.size();
    // The tail entry is not a problem itself: 10 entries whose last has unlisted 5 make 9 + 5 =
    // 14.
    return problems.size() - 1 + problems.back().unlisted;
}

}  // namespace host
