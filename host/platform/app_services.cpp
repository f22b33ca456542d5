/*
 * Looks apps up for the headless build in a configured list, and turns the configuration's text
 * into such a list. Both paths share one grammar check: the parser keeps only identifiers that
 * pass it, and a lookup refuses a name that fails it before searching.
 */
#include "host/platform/app_services.hpp"

#include <algorithm>

#include "host/quote.hpp"

namespace host {

namespace {

// Compares ASCII ranges directly, so the answer does not depend on the locale.
bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool HeadlessAppServices::is_app_installed(const std::string& package) const {
    // The list is a public field, so a malformed entry put there directly still answers false.
    if (!valid_package_identifier(package)) return false;
    return std::find(installed_packages.begin(), installed_packages.end(), package) !=
           installed_packages.end();
}

bool valid_package_identifier(std::string_view id) {
    int segments = 0;
    std::size_t i = 0;
    // Each turn consumes one segment: "com.a" ends with two and passes, "com" with one and fails,
    // and "com." fails on the next turn, where no letter follows.
    while (true) {
        if (i >= id.size() || !letter(id[i])) return false;
        while (i < id.size() && (letter(id[i]) || digit(id[i]) || id[i] == '_'))
            ++i;
        ++segments;
        if (i == id.size()) return segments >= 2;
        if (id[i] != '.') return false;
        ++i;
    }
}

std::vector<std::string> parse_installed_packages(std::string_view text,
                                                  std::vector<std::string>& problems) {
    std::vector<std::string> out;
    int entry = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ',' || text[i] == ' ' || text[i] == '\t' || text[i] == '\n') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ',' && text[i] != ' ' && text[i] != '\t' &&
               text[i] != '\n')
            ++i;
        const std::string_view id = text.substr(start, i - start);
        // Rejected entries count too, but repeated separators do not: in "com.a,, 7up" the problem
        // names entry 2.
        ++entry;
        if (valid_package_identifier(id))
            out.emplace_back(id);
        else
            problems.push_back("installed app " + std::to_string(entry) + ", " + quoted(id) +
                               ": not a package identifier (letters, digits and underscores in "
                               "dot-separated segments, each starting with a letter)");
    }
    return out;
}

}  // namespace host
